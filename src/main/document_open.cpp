/*
 * Joins the main window to the rules for opening documents and to the recent-file list. An open
 * request is turned into a set of callbacks that let HandleOpenPath look at the open windows,
 * activate one or create a new one, without knowing the window classes. The recent-file list is
 * one process-wide object: it is null until StartRecentFileMenu makes it, so the code here that
 * uses it tests for null first.
 */
#include "main/document_open.h"

#include "config/app_identity.h"
#include "files/image_file_formats.h"
#include "files/open_requests.h"
#include "files/recent_file_list.h"
#include "files/ui/recent_file_menu.h"
#include "main/file_commands.h"
#include "main/scope_app.h"
#include "mainframe/startup_rules.h"
#include "mainframe/ui/mainframe.h"
#include "platform/app_settings.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "view/child_view_state.h"
#include "view/ui/scope_frame.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

std::unique_ptr<CRecentFileListEx>& RecentFilesSlot() {
    static std::unique_ptr<CRecentFileListEx> list;
    return list;
}

// Where a new child window takes MSG_OPEN_PATH: an image window itself, another child its content.
QObject* OpenPathReceiver(QMdiSubWindow* child) {
    // A child without a content widget also takes the message itself, so the receiver is never
    // null for a valid child.
    return qobject_cast<CScopeFrame*>(child) || !child->widget() ? static_cast<QObject*>(child)
                                                                 : static_cast<QObject*>(child->widget());
}

} // namespace

CRecentFileListEx* RecentFiles() {
    return RecentFilesSlot().get();
}

bool IsCommandLineDocument(const QString& argument) {
    return AcceptCommandLineFile(argument, Identity().astronomyMode, ImageLibraryKnowsExtension);
}

void OpenDocumentInMainFrame(CMainFrame& frame, const QString& argument) {
    if (argument.isEmpty())
        return;
    QMdiArea* mdi = frame.mdiArea();
    // One snapshot serves both callbacks below, so an index into the paths names the same window
    // in activateView. They hold it by reference and are valid only until this function returns.
    const QList<QMdiSubWindow*> windows = mdi->subWindowList();
    OpenPathHost host;
    host.openViewPaths = [&windows] {
        QStringList paths;
        for (QMdiSubWindow* w : windows) {
            const auto* state = dynamic_cast<const ChildViewState*>(w->widget());
            if (!state)
                state = dynamic_cast<const ChildViewState*>(w);
            // A window without a view still adds an empty string; skipping it would shift the
            // later indices and activate the wrong window.
            paths << (state && state->HasView() ? state->ViewPath() : QString());
        }
        return paths;
    };
    host.activateView = [&windows, mdi](int index) { mdi->setActiveSubWindow(windows[index]); };
    host.createFrameAndOpen = [&frame](const QString& target, bool serFrame) {
        QMdiSubWindow* child =
            frame.CreateChildFrame(serFrame ? ChildFrameClass::SerFrame : ChildFrameClass::ImageFrame, 130);
        if (!child)
            return false;
        // The path travels in its own QString, as target is only borrowed. The true below means
        // that the window was made and the message sent, not that the file could be read.
        PostScopeMessage(OpenPathReceiver(child), msg::MSG_OPEN_PATH, 0, 0,
                         MakePayload(std::make_unique<QString>(target)));
        return true;
    };
    host.inform = [](const QString& text) {
        if (const auto& inform = TheFileCommandDialogs().inform)
            inform(text);
    };
    HandleOpenPath(argument, host);
}

void StartRecentFileMenu(CMainFrame& frame, QObject* context, std::function<void(const QString&)> open) {
    auto& slot = RecentFilesSlot();
    slot = std::make_unique<CRecentFileListEx>(AppProfile());
    slot->ReadList();
    slot->SetMaxCount(Settings().maxRecentFiles);
    const QList<QAction*> tops = frame.menuBar()->actions();
    // The file menu is found by position, not by title: it must stay first in the menu bar.
    QMenu* file = tops.isEmpty() ? nullptr : tops.front()->menu();
    if (!file)
        return;
    QObject::connect(file, &QMenu::aboutToShow, context, [file] {
        // Looked up at each opening rather than captured, so that a list replaced by a second
        // start is not used after its deletion.
        if (CRecentFileListEx* recent = RecentFiles())
            UpdateRecentFileMenu(*file, *recent, QDir::currentPath());
    });
    QObject::connect(file, &QMenu::triggered, context, [open = std::move(open)](QAction* action) {
        // The signal comes for the other entries of the menu too, so the index is checked before
        // use: data of kFirstCommand + 2 gives entry 2, while anything outside the capacity or on
        // an empty entry is ignored.
        const int index = action->data().toInt() - CRecentFileListEx::kFirstCommand;
        CRecentFileListEx* recent = RecentFiles();
        if (recent && index >= 0 && index < CRecentFileListEx::kCapacity && !(*recent)[index].isEmpty())
            open((*recent)[index]);
    });
}

void WriteRecentFileList(bool clear) {
    if (CRecentFileListEx* recent = RecentFiles()) {
        if (clear)
            recent->SetMaxCount(0);
        recent->WriteList();
    }
}
