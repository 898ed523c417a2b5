/*
 * Holds the program's one recent-file list and ties it to the File menu. StartRecentFileMenu
 * creates the list; until it has run, RecentFiles gives null and writing the list does nothing.
 */
#include "main/recent_documents.h"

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
#include "platform/profile.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace {

std::unique_ptr<CRecentFileListEx>& RecentFilesSlot() {
    static std::unique_ptr<CRecentFileListEx> list;
    return list;
}

} // namespace

CRecentFileListEx* RecentFiles() {
    return RecentFilesSlot().get();
}

bool IsCommandLineDocument(const QString& argument) {
    return AcceptCommandLineFile(argument, Identity().astronomyMode, ImageLibraryKnowsExtension);
}


void StartRecentFileMenu(CMainFrame& frame, QObject* context, std::function<void(const QString&)> open) {
    auto& slot = RecentFilesSlot();
    slot = std::make_unique<CRecentFileListEx>(AppProfile());
    slot->ReadList();
    slot->SetMaxCount(Settings().maxRecentFiles);
    const QList<QAction*> tops = frame.menuBar()->actions();
    // The first entry of the menu bar is taken as the File menu. If it has no menu, the list still
    // exists and can be added to and written.
    QMenu* file = tops.isEmpty() ? nullptr : tops.front()->menu();
    if (!file)
        return;
    QObject::connect(file, &QMenu::aboutToShow, context, [file] {
        if (CRecentFileListEx* recent = RecentFiles())
            UpdateRecentFileMenu(*file, *recent, QDir::currentPath());
    });
    QObject::connect(file, &QMenu::triggered, context, [open = std::move(open)](QAction* action) {
        // The signal comes for the menu's other actions too, so the index is checked before use.
        // Data of kFirstCommand + 2 gives entry 2, and an empty entry is ignored.
        const int index = action->data().toInt() - CRecentFileListEx::kFirstCommand;
        CRecentFileListEx* recent = RecentFiles();
        if (recent && index >= 0 && index < CRecentFileListEx::kCapacity && !(*recent)[index].isEmpty())
            open((*recent)[index]);
    });
}

void WriteRecentFileList(bool clear) {
    if (CRecentFileListEx* recent = RecentFiles()) {
        // A limit of zero empties the list, so the write below stores no entries.
        if (clear)
            recent->SetMaxCount(0);
        recent->WriteList();
    }
}
