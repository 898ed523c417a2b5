/*
 * Lets the user rearrange a live toolbar: commands collected from the menu bar are listed by
 * category and dragged onto the toolbar, and its present buttons are listed for removal. The
 * constructor gathers the commands once, and ShowCategory lists those of the chosen row. A drag
 * carries the command number as text; the event filter on the toolbar receives the drop and leaves
 * the adding to the addButton callback. The button list is read anew from the toolbar after each
 * drop or removal made here.
 */
#include "mainframe/ui/toolbar_customize_dlg.h"

#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>

#include <functional>

namespace {

// Holds the QAction behind a row of the button list; the command list keeps its command numbers
// under Qt::UserRole.
constexpr int kActionRole = Qt::UserRole + 1;

// Menu entries that run a command (not submenus, separators or generated entries).
void CollectCommands(const QMenu* menu, std::vector<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // Submenus are flattened into the category of their top menu, at any depth; the entry that
        // opens a submenu is not listed itself.
        if (a->menu()) {
            CollectCommands(a->menu(), out);
            continue;
        }
        // The action's data is its command number. Missing or non-numeric data converts to 0,
        // which marks an entry without a command.
        if (a->data().toUInt() != 0)
            out.push_back(a);
    }
}

// Drops the mnemonic marks, so "&Open..." becomes "Open..."; callers that don't want the dots
// remove them themselves.
QString PlainText(const QAction* a) {
    QString text = a->text();
    text.remove(u'&');
    return text;
}

// The command list hands out its commands as drag data.
class CommandList final : public QListWidget {
public:
    CommandList() {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(kCommandMimeType)}; }
    // Only the first item travels, as decimal text: command 120 is sent as "120" and read back
    // with toUInt in the event filter. The caller takes ownership of the data; null means that no
    // drag starts.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        if (items.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kCommandMimeType),
                      QByteArray::number(items.front()->data(Qt::UserRole).toUInt()));
        return data;
    }
};

} // namespace

CMFCToolBarsCustomizeDialogEx::CMFCToolBarsCustomizeDialogEx(QMenuBar* menus, QToolBar* toolbar,
                                                             AddButton addButton, QWidget* parent)
    : QDialog(parent), menus_(menus), toolbar_(toolbar), addButton_(std::move(addButton)),
      categories_(new QListWidget), commands_(new CommandList), buttons_(new QListWidget),
      description_(new QLabel) {
    setWindowTitle(lngx_string("mnu_31174").remove(u'&').remove(QStringLiteral("...")));
    categories_->setObjectName(QStringLiteral("categories"));
    commands_->setObjectName(QStringLiteral("commands"));
    buttons_->setObjectName(QStringLiteral("buttons"));
    description_->setObjectName(QStringLiteral("description"));
    description_->setWordWrap(true);

    std::vector<QAction*> all;
    for (QAction* top : menus_->actions()) {
        if (!top->menu())
            continue;
        std::vector<QAction*> actions;
        CollectCommands(top->menu(), actions);
        // A menu without commands gets neither a row nor an entry in categoryActions_. Both must
        // grow together, because ShowCategory uses the row as the index.
        if (actions.empty())
            continue;
        categories_->addItem(PlainText(top));
        all.insert(all.end(), actions.begin(), actions.end());
        categoryActions_.push_back(std::move(actions));
    }
    const QString allName = lngx_string("ids_tcallcmd");
    categories_->addItem(allName.isEmpty() ? QStringLiteral("All Commands") : allName);
    // Added last, like its row, so that the full list matches the final category.
    categoryActions_.push_back(std::move(all));

    auto* removeButton = new QPushButton(lngx_string("ids_tcremove"));
    removeButton->setObjectName(QStringLiteral("remove"));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close);
    // The list widgets and labels were made without a parent; the dialog becomes their parent once
    // they are in its layout.
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(lngx_string("ids_tccategories")), 0, 0);
    grid->addWidget(new QLabel(lngx_string("ids_tccommands")), 0, 1);
    grid->addWidget(new QLabel(lngx_string("ids_tctoolbar")), 0, 2);
    grid->addWidget(categories_, 1, 0);
    grid->addWidget(commands_, 1, 1);
    grid->addWidget(buttons_, 1, 2);
    grid->addWidget(new QLabel(lngx_string("ids_tchint")), 2, 0, 1, 2);
    grid->addWidget(removeButton, 2, 2);
    grid->addWidget(description_, 3, 0, 1, 3);
    grid->addWidget(box, 4, 0, 1, 3);

    connect(categories_, &QListWidget::currentRowChanged, this, &CMFCToolBarsCustomizeDialogEx::ShowCategory);
    connect(commands_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { description_->setText(item ? item->toolTip() : QString()); });
    connect(removeButton, &QPushButton::clicked, this, &CMFCToolBarsCustomizeDialogEx::RemoveSelectedButton);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::close);
    // Must come after the connection to ShowCategory, which fills the command list for this first
    // row.
    categories_->setCurrentRow(0);
    FillButtons();

    // Drops land on the toolbar itself, not on the dialog, so the toolbar has to accept them and
    // the dialog watches its events.
    toolbar_->setAcceptDrops(true);
    toolbar_->installEventFilter(this);
    resize(640, 420);
}

// Undoes the constructor's changes to the toolbar. This happens on destruction, not on closing: a
// dialog that is merely hidden still takes drops.
CMFCToolBarsCustomizeDialogEx::~CMFCToolBarsCustomizeDialogEx() {
    if (toolbar_) {
        toolbar_->removeEventFilter(this);
        toolbar_->setAcceptDrops(false);
    }
}

void CMFCToolBarsCustomizeDialogEx::ShowCategory(int row) {
    commands_->clear();
    // Qt reports row -1 when no category is current; the command list then stays empty.
    if (row < 0 || row >= int(categoryActions_.size()))
        return;
    for (QAction* a : categoryActions_[std::size_t(row)]) {
        auto* item = new QListWidgetItem(a->icon(), PlainText(a).remove(QStringLiteral("...")), commands_);
        // This number is what CommandList::mimeData puts into the drag.
        item->setData(Qt::UserRole, a->data().toUInt());
        item->setToolTip(a->toolTip());
    }
}

void CMFCToolBarsCustomizeDialogEx::FillButtons() {
    buttons_->clear();
    for (QAction* a : toolbar_->actions()) {
        if (a->isSeparator())
            continue;
        // A box has no text of its own: its tooltip names it.
        const QWidget* box = a->text().isEmpty() ? toolbar_->widgetForAction(a) : nullptr;
        const QString text = box ? box->toolTip() : a->text().isEmpty() ? a->toolTip() : PlainText(a);
        auto* item = new QListWidgetItem(a->icon(), text, buttons_);
        // Rows and toolbar positions differ because separators are skipped: with A, a separator
        // and B, B is row 1 but action 2. The row therefore carries its action.
        item->setData(kActionRole, QVariant::fromValue<QObject*>(a));
    }
}

void CMFCToolBarsCustomizeDialogEx::RemoveSelectedButton() {
    QListWidgetItem* item = buttons_->currentItem();
    if (!item)
        return;
    // removeAction takes the action off the toolbar without deleting it, so a menu that shares it
    // keeps its entry.
    if (auto* a = qobject_cast<QAction*>(item->data(kActionRole).value<QObject*>()))
        toolbar_->removeAction(a);
    // The rows hold plain action pointers, so they are rebuilt from what the toolbar now contains.
    FillButtons();
}

// True consumes an event, false lets the toolbar handle it as usual. Drags in other formats and
// all other event types pass through untouched.
bool CMFCToolBarsCustomizeDialogEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched != toolbar_)
        return QDialog::eventFilter(watched, event);
    const auto isCommand = [](const QMimeData* data) {
        return data && data->hasFormat(QString::fromLatin1(kCommandMimeType));
    };
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both events, as QDragEnterEvent derives from QDragMoveEvent. The enter
        // event must be accepted too, or Qt would not go on to deliver the drop.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!isCommand(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!isCommand(drop->mimeData()))
            return false;
        const unsigned id = drop->mimeData()->data(QString::fromLatin1(kCommandMimeType)).toUInt();
        // Text that is not a number reads as 0 and adds nothing. The callback also gets the action
        // under the cursor, which is null when the drop hits none.
        if (id != 0 && addButton_)
            addButton_(id, toolbar_->actionAt(drop->position().toPoint()));
        drop->acceptProposedAction();
        // Runs after the callback, so that a button it has added appears in the list.
        FillButtons();
        return true;
    }
    default:
        return false;
    }
}
