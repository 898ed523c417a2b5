/*
 * Connects scanning to the program's menu, startup and windows. Start creates the session and
 * registers two commands: SelectDevice stores a device name in the profile, and Acquire reads it
 * back and runs AcquirePages with steps that show dialogs and open images. Pages are read on a
 * worker thread while a local event loop keeps the window responsive. The session lives until Stop
 * and is shared by both commands, whose enabling depends on its state.
 */
#include "scan/ui/scan_module.h"

#include "config/app_identity.h"
#include "document/new_image_window.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "scan/scan_acquisition.h"
#include "scan/ui/scan_dialogs.h"
#include "sdk/lngx/lngx.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>

#include <thread>

namespace {

constexpr MenuEntry kScanMenus[] = {
    {"mnu_file", MenuGroup::FileAcquire, 10, cmd::ID_TWAIN_SELECT_DEVICE},
    {"mnu_file", MenuGroup::FileAcquire, 20, cmd::ID_TWAIN_ACQUIRE},
};

QString ErrorText(ScanError error) {
    switch (error) {
    case ScanError::CannotStart:
        return lngx_string("ids_scannostart");
    case ScanError::CannotOpen:
        return lngx_string("ids_scannoopen");
    case ScanError::CannotEnable:
        return lngx_string("ids_scannoenable");
    // Shares the general option message below, which also serves any value the switch does not
    // name.
    case ScanError::OptionOutside:
        break;
    }
    return lngx_string("ids_scanoption");
}

} // namespace

// Blocks the caller until the page is over but keeps handling window events. Everything the worker
// refers to lives on this stack frame, so the function must not return before the join.
ScannedPage ReadPageWithProgress(ScanSession& session, QWidget* parent) {
    // A range of 0 to 0 shows a busy bar, as the progress of a page is not reported.
    QProgressDialog progress(lngx_string("ids_scanning"), lngx_string("ids_scancancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("IDD_SCANPROGRESS"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    ScannedPage page;
    std::thread worker([&] {
        page = session.ReadPage();
        // The queued call is delivered in the loop's own thread once it runs. A page that ends
        // before loop.exec() therefore still ends the loop; a direct quit at that moment would be
        // lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Cancelling only asks the scanner to stop. The loop goes on until ReadPage has returned and
    // put the session back in order.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&session] { session.Cancel(); });
    progress.show();
    loop.exec();
    // The page is written by the worker, so it may be read only after the join.
    worker.join();
    return page;
}

void ScanModule::Start(ModuleHost& host) {
    // Scanning belongs to the microscope configuration only.
    if (Identity().astronomyMode)
        return;
    session_ = std::make_unique<ScanSession>();
    host.AddMenuTable(kScanMenus);
    session_->onError = [this, &host](ScanError error) {
        QMessageBox::warning(host.Window().Widget(), lngx_string("ids_scantitle"), ErrorText(error));
    };
    // Brings the session to state 3, which the Acquire command needs to be enabled. The step
    // answers true even when the library does not start, and SelectDevice can try again later.
    host.AddStartupStep(StartupStep::DeviceNotifications, [this] {
        session_->OpenDsm();
        return true;
    });
    host.AddCommand({cmd::ID_TWAIN_SELECT_DEVICE, [this, &host] { SelectDevice(host); },
                     [this] {
                         // The first check may start the SANE library; later ones use the
                         // remembered answer.
                         return CommandState{session_->IsAvailable(), false, {}};
                     }});
    host.AddCommand({cmd::ID_TWAIN_ACQUIRE, [this, &host] { Acquire(host); },
                     [this, &host] {
                         // State 3 means the device list is usable and no device is open, so a
                         // second acquisition cannot begin while one is running.
                         return CommandState{!host.VideoFrame().Get() && session_->state() == 3, false, {}};
                     }});
}

void ScanModule::Stop() {
    // Destroying the session closes any open device and the library.
    session_.reset();
}

void ScanModule::SelectDevice(ModuleHost& host) {
    // The session returns to this state on each way out: entered in state 1, the library is
    // started for the list and shut again; entered in state 3, it stays up.
    const int remembered = session_->state();
    QWidget* parent = host.Window().Widget();
    if (!session_->OpenDsm()) {
        // OpenDsm fails without reporting, so the message is raised here.
        session_->onError(ScanError::CannotStart);
        session_->CloseDownTo(remembered);
        return;
    }
    const std::vector<ScanDevice> devices = session_->Devices();
    if (devices.empty()) {
        QMessageBox::information(parent, lngx_string("ids_scantitle"), lngx_string("ids_scannone"));
    } else {
        ScanDeviceDialog dialog(devices, settings::Get(AppProfile(), settings::kScanDevice), parent);
        if (dialog.exec() == QDialog::Accepted && !dialog.chosen().isEmpty())
            settings::Put(AppProfile(), settings::kScanDevice, dialog.chosen());
    }
    session_->CloseDownTo(remembered);
}

void ScanModule::Acquire(ModuleHost& host) {
    QWidget* parent = host.Window().Widget();
    // In state 3, where the command is enabled, OpenDsm changes nothing, so the early return has
    // nothing to undo.
    if (session_->OpenDsm() && session_->Devices().empty()) {
        QMessageBox::information(parent, lngx_string("ids_scantitle"), lngx_string("ids_scannone"));
        return;
    }
    AcquireSteps steps;
    steps.chooseOptions =
        [this, parent](const std::vector<ScanChoice>& choices) -> std::optional<ScanOptionValues> {
        // Built only when the step is called, because the title needs the name of the device
        // opened by then, which may differ from the stored setting.
        ScanOptionsDialog dialog(session_->OpenDeviceName(), choices, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.values();
    };
    steps.readPage = [parent](ScanSession& session) { return ReadPageWithProgress(session, parent); };
    steps.openPage = [](PackedDib image) { OpenImageWindow(image, {}); };
    steps.reportFailure = [parent](const QString& why) {
        QMessageBox::warning(parent, lngx_string("ids_scantitle"), lngx_format("ids_scanfailed", {why}));
    };
    steps.continueAnyway = [parent](const QString& question) {
        return QMessageBox::warning(parent, lngx_string("ids_scantitle"), lngx_string(question),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    steps.negotiation = negotiation_;
    AcquirePages(*session_, settings::Get(AppProfile(), settings::kScanDevice), steps);
}
