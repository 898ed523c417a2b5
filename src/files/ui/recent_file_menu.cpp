#include "files/ui/recent_file_menu.h"

#include "files/recent_file_list.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <vector>

namespace {

const char* const kPlaceholderProperty = "recentFilePlaceholderText";
// Set on the items made here, so that only a placeholder the menu came with gives the text.
const char* const kOwnItemProperty = "recentFileOwnItem";

QAction* makeItem(QMenu& menu, const QString& text, int index) {
    auto* action = new QAction(text, &menu);
    action->setData(CRecentFileListEx::kFirstCommand + index);
    action->setProperty(kOwnItemProperty, true);
    return action;
}

bool isRecentFileAction(const QAction* action) {
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok && id >= CRecentFileListEx::kFirstCommand &&
           id < CRecentFileListEx::kFirstCommand + CRecentFileListEx::kCapacity;
}

} // namespace

void UpdateRecentFileMenu(QMenu& menu, const CRecentFileListEx& list, const QString& currentDir) {
    // Where the items go, and the placeholder's text as the menu first had it.
    QAction* before = nullptr;
    bool seen = false;
    std::vector<QAction*> old;
    for (QAction* action : menu.actions()) {
        if (isRecentFileAction(action)) {
            if (!seen && !action->property(kOwnItemProperty).toBool() &&
                !menu.property(kPlaceholderProperty).isValid())
                menu.setProperty(kPlaceholderProperty, action->text());
            seen = true;
            old.push_back(action);
        } else if (seen && !before) {
            before = action;
        }
    }
    for (QAction* action : old) {
        menu.removeAction(action);
        if (action->parent() == &menu)
            action->deleteLater();
    }

    const QStringList labels = list.IsEmpty() ? QStringList() : list.MenuLabels(currentDir);
    if (list.IsEmpty()) {
        QString text = menu.property(kPlaceholderProperty).toString();
        if (text.isEmpty())
            text = QStringLiteral("No Recent Files");
        QAction* placeholder = makeItem(menu, text, 0);
        placeholder->setEnabled(false);
        menu.insertAction(before, placeholder);
        return;
    }
    if (labels.isEmpty()) {
        // No current directory: nothing shows, but a hidden item keeps the place for the next update.
        QAction* marker = makeItem(menu, QString(), 0);
        marker->setVisible(false);
        menu.insertAction(before, marker);
        return;
    }
    for (int i = 0; i < labels.size(); ++i) {
        menu.insertAction(before, makeItem(menu, labels[i], i));
    }
}
