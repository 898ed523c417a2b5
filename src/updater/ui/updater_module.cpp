/*
 * Ties the updater to the program's life and to its About command. Start only registers steps, the
 * command and a message handler; the Updater itself is made when the start-up step runs, so the
 * code that uses it later checks updater_ for null first. The shutdown step asks the pass to end,
 * and Stop then destroys the object.
 */
#include "updater/ui/updater_module.h"

#include "config/app_identity.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "updater/ui/about_dialog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

using TB = ToolbarGroup;

constexpr CommandDeclaration kUpdaterCommands[] = {
    {cmd::ID_APP_ABOUT, {"help-about"}},
};

constexpr MenuEntry kUpdaterMenus[] = {
    {"mnu_help", MenuGroup::HelpAbout, 10, cmd::ID_APP_ABOUT},
};

// How long the end of the program waits for a download still running.
constexpr auto kExitWait = std::chrono::seconds(3);

// An unreadable or oversized file gives an empty array, the same result as an empty file; one of
// exactly 65536 bytes is still read.
QByteArray ReadKeyFile(const QString& path) {
    QFile file(path);
    // A key file is a few hundred bytes; anything much larger is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return {};
    return file.readAll();
}

} // namespace

UpdaterOptions UpdaterOptionsForThisProgram() {
    const AppIdentity& id = Identity();
    // setupLimit and patience are not set here and keep the defaults of UpdaterOptions.
    UpdaterOptions o;
    o.product = id.productName;
    o.currentVersion = id.versionText;
    o.manifestUrl = id.updateSource;
    o.updateFolder = UpdateFolderOf(id.productName);
    o.publicKeyPem = ReadKeyFile(UpdateKeyPath());
    o.manifestLimit = std::size_t(settings::Get(AppProfile(), settings::kUpdateManifestLimit));
    o.logPath = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                    .filePath(id.productName + QStringLiteral("/kvrenew.log"));
    return o;
}

void UpdaterModule::Start(ModuleHost& host) {
    host.AddStartupStep(StartupStep::Updater, [this] {
        updater_ = std::make_unique<Updater>(UpdaterOptionsForThisProgram());
        updater_->Start();
        return true;
    });
    host.AddShutdownStep(ShutdownStep::Updater, [this] {
        if (updater_)
            updater_->Stop(kExitWait);
    });
    host.AddCommand({cmd::ID_APP_ABOUT, [this, &host] { ShowAbout(host); }, nullptr});
    host.AddMenuTable(kUpdaterMenus);
    host.DeclareCommands(kUpdaterCommands);
    // The same as About's "Software upgrade", asked for by a message.
    host.SetMessageHandler(msg::MSG_UPDATE_CHECK, [this, &host](ScopeMessageEvent&) {
        // CheckRecordedSetup does not wait for the pass to confirm the setup, so one downloaded
        // during this run can already be shown here, while Pending, which ShowAbout uses, offers
        // only one found at start-up.
        if (updater_ && !updater_->CheckRecordedSetup().empty())
            RevealVerifiedSetup(*updater_, host.Window().Widget());
    });
}

void UpdaterModule::Stop() {
    // The destructor calls Updater::Stop again, so a pass that outlasted the shutdown step can
    // hold this up for three more seconds.
    updater_.reset();
}

void UpdaterModule::ShowAbout(ModuleHost& host) {
    const PendingUpdate pending = updater_ ? updater_->Pending() : PendingUpdate{};
    CAboutDlg dialog(
        Identity(), pending, QStringLiteral(SCOPE_ABOUT_BUILT),
        [this](QWidget* parent) {
            if (updater_)
                RevealVerifiedSetup(*updater_, parent);
        },
        host.Window().Widget());
    dialog.exec();
}
