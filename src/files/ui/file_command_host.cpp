/*
 * Keeps one record of main-window callbacks for the whole program; the two helpers test a callback
 * before calling it, so an unfilled record gives null or no effect.
 */
#include "files/ui/file_command_host.h"

#include "files/recent_file_list.h"

namespace {

FileCommandHost& host() {
    static FileCommandHost h;
    return h;
}

} // namespace

void SetFileCommandHost(FileCommandHost h) {
    host() = std::move(h);
}

const FileCommandHost& FileHost() {
    return host();
}

QWidget* FileDialogParent() {
    return host().mainWindow ? host().mainWindow() : nullptr;
}

void AddRecentFile(const QString& path) {
    CRecentFileListEx* recent = host().recentFiles ? host().recentFiles() : nullptr;
    if (recent)
        recent->Add(path);
}
