#include "files/ui/files_module.h"
#include "files/new_picture_document.h"

#include "config/app_identity.h"
#include "files/auto_names.h"
#include "files/metadata_fields.h"
#include "files/recent_file_list.h"
#include "files/ui/document_open.h"
#include "files/ui/file_commands.h"
#include "files/ui/file_drops.h"
#include "files/ui/open_video.h"
#include "files/ui/recent_file_menu.h"
#include "files/ui/url_downloader.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/imagefile/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace {

using TB = ToolbarGroup;

// The file commands' looks and buttons: open and save, a SER file's frames.
constexpr CommandDeclaration kFilesCommands[] = {
    {cmd::ID_FILE_OPEN, {"document-open", "ids_open", {TB::File, 10}, {TB::File, 10}}},
    {cmd::ID_FILE_SAVE, {"document-save", "ids_save", {TB::File, 20}, {TB::File, 20}}},
    {cmd::ID_FILE_QUICK_SAVE, {"document-save-all", "ids_quicksave", {TB::File, 30}}},
    {cmd::ID_FILE_SAVE_AS, {"document-save-as"}},
    {cmd::ID_PREVIOUS_FRAME, {"go-previous", "ids_serprev", {}, {TB::Frames, 10}}},
    {cmd::ID_NEXT_FRAME, {"go-next", "ids_sernext", {}, {TB::Frames, 20}}},
};

// File's own entries and, in astronomy, Tools' stepping through a video file's frames. The recent
// files take the place of the first one's entry.
constexpr MenuEntry kFilesMenus[] = {
    {"mnu_file", MenuGroup::FileOpen, 10, cmd::ID_FILE_OPEN},
    {"mnu_file", MenuGroup::FileOpen, 20, cmd::ID_FILE_OPEN_VIDEO},
    {"mnu_file", MenuGroup::FileSave, 10, cmd::ID_FILE_SAVE},
    {"mnu_file", MenuGroup::FileSave, 20, cmd::ID_FILE_SAVE_AS},
    {"mnu_file", MenuGroup::FileSave, 30, cmd::ID_FILE_QUICK_SAVE},
    {"mnu_file", MenuGroup::FileRecent, 10, cmd::ID_FILE_MRU_FIRST},
    {"mnu_tools", MenuGroup::ToolsFrames, 10, cmd::ID_PREVIOUS_FRAME},
    {"mnu_tools", MenuGroup::ToolsFrames, 20, cmd::ID_NEXT_FRAME},
};

// Each recent-file entry is a command of its own: it opens that entry (none before the list is read).
void RegisterRecentFileCommands(ModuleHost& host, const std::shared_ptr<CRecentFileListEx>& list) {
    for (int i = 0; i < CRecentFileListEx::kCapacity; ++i) {
        const auto entry = [&list, i] { return list ? (*list)[i] : QString(); };
        CommandRegistration command;
        command.id = unsigned(CRecentFileListEx::kFirstCommand + i);
        command.run = [entry] {
            if (const QString path = entry(); !path.isEmpty())
                OpenNamedDocument(path);
        };
        command.update = [entry] { return CommandState{!entry().isEmpty(), false, {}}; };
        host.AddCommand(std::move(command));
    }
}

// The File menu lists the recent files each time it opens; a chosen entry runs its command. The
// menu may outlive the module (a test's window): the list is held weakly.
void HookRecentFileMenu(ModuleHost& host, const std::shared_ptr<CRecentFileListEx>& list) {
    QMenu* file = host.Window().Menu(QStringLiteral("mnu_file"));
    if (!file)
        return;
    const std::weak_ptr<CRecentFileListEx> weak = list;
    QObject::connect(file, &QMenu::aboutToShow, file, [file, weak] {
        if (const std::shared_ptr<CRecentFileListEx> recent = weak.lock())
            UpdateRecentFileMenu(*file, *recent, QDir::currentPath());
    });
    QObject::connect(file, &QMenu::triggered, file, [&host, file](QAction* action) {
        const int index = action->data().toInt() - CRecentFileListEx::kFirstCommand;
        // Only the entries the list made; the window's own actions run through their own connection.
        if (index >= 0 && index < CRecentFileListEx::kCapacity && action->parent() == file)
            host.Window().RunCommand(unsigned(action->data().toInt()));
    });
}

void RegisterDropTargets(ModuleHost& host) {
    auto* main = qobject_cast<QMainWindow*>(host.Window().Widget());
    if (main)
        RegisterFileDropTargets(main, main->statusBar());
}

// A path or web address sent to the main window opens in a new image window.
void OpenSentPath(ScopeMessageEvent& message) {
    if (const std::unique_ptr<QString> path = message.takePayload<QString>(); path && !path->isEmpty())
        OpenDocumentPath(*path);
}

} // namespace

FilesModule::FilesModule() = default;
FilesModule::~FilesModule() = default;

void FilesModule::Start(ModuleHost& host) {
    host_ = &host;
    RegisterFileCommands(host);
    RegisterRecentFileCommands(host, recent_);
    RegisterOpenVideo(host);
    static DialogUrlDownloader downloader;
    host.Offer<UrlDownloader>(&downloader);
    static FilePictureDocuments pictureDocuments;
    host.Offer<PictureDocuments>(&pictureDocuments);
    host.AddMenuTable(kFilesMenus);
    host.DeclareCommands(kFilesCommands);
    InstallFileSavers();
    host.SetMessageHandler(msg::MSG_OPEN_PATH, &OpenSentPath);
    host.AddStartupStep(StartupStep::MetadataFields, [] {
        TheMetadataFieldList().Initialize(Identity().astronomyMode);
        return true;
    });
    // The list reads the profile the configuration step opened.
    host.AddStartupStep(StartupStep::MainWindow, [this, &host] {
        recent_ = std::make_shared<CRecentFileListEx>(AppProfile());
        host.Offer<CRecentFileListEx>(recent_.get());
        recent_->ReadList();
        recent_->SetMaxCount(Settings().maxRecentFiles);
        HookRecentFileMenu(host, recent_);
        RegisterDropTargets(host);
        return true;
    });
    // The automatic names of captures: read once the first settings are in, written back at exit.
    host.AddStartupStep(StartupStep::NamingSettings, [] {
        LoadCaptureNaming(TheCaptureNaming(), Identity().astronomyMode);
        return true;
    });
    host.AddShutdownStep(ShutdownStep::ExitSettings, [] { SaveCaptureNaming(TheCaptureNaming()); });
    // Work files that killed saves left in the quick-save folder (the folder is not made for this).
    host.AddStartupStep(StartupStep::CommandLine, [] {
        const QString folder = SaveDirectoryPath(settings::kQuickSaveFolder);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            RemoveStaleSaveWorkFiles(QFile::encodeName(folder).toStdString());
        return true;
    });
    host.AddShutdownStep(ShutdownStep::RecentFiles, [this] {
        if (!recent_)
            return;
        if (settings::Get(AppProfile(), settings::kClearRecentFiles))
            recent_->SetMaxCount(0);
        recent_->WriteList();
    });
}

void FilesModule::Stop() {
    // Offered in a step body, the list is no registration of the module's start.
    if (host_ && host_->Find<CRecentFileListEx>() == recent_.get())
        host_->Offer<CRecentFileListEx>(nullptr);
    recent_.reset();
    host_ = nullptr;
}
