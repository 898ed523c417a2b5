// The Misc page as the program makes it: its values from the profile and the running values, its
// effects on the side bar, the image windows, the recent-file list and the current camera.

#include "camera/ui/camera_cool_dlg.h"
#include "camera/ui/camera_pane_state.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/misc_page.h"
#include "config/splash_file.h"
#include "files/recent_file_list.h"
#include "measure/objects/measure_options.h"
#include "platform/app_settings.h"
#include "platform/camera_source_kind.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "sdk/camera/native_camera.h"
#include "sdk/lngx/lngx.h"
#include "sdk/pixwork/opencl_devices.h"

#include <QWidget>

namespace {

// Null while no module host is active, so each caller tests it before sending.
QWidget* MainWindow() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Window().Widget() : nullptr;
}

// The camera whose auto exposure the page sets: the side bar's, when it is a USB camera.
NativeCameraInterface* UsbCamera() {
    // Null has two causes, another kind of source or no camera in the pane, and the callers treat
    // both alike.
    const CameraPaneState& pane = CameraPane();
    return pane.sourceKind == int(CameraSourceKind::UsbCamera) ? pane.camera : nullptr;
}

// Keeps no state: window, host, view and camera are looked up at each call, so a camera changed
// while the page is open is respected. A call whose target is absent does nothing.
class ProgramEffects final : public MiscPreferenceEffects {
public:
    void RebuildSideBar() override {
        if (QWidget* window = MainWindow())
            PostScopeMessage(window, msg::MSG_REBUILD_CAMERA_GROUPS);
    }
    void RepaintRulers() override {
        QWidget* window = MainWindow();
        if (!window)
            return;
        // findChildren searches all levels by default, so nested image windows are reached too.
        // The main window itself is not among them.
        for (QWidget* child : window->findChildren<QWidget*>())
            SendScopeMessage(child, msg::MSG_REPAINT_RULERS);
    }
    void TemperatureUnitChanged() override {
        // The cast gives null when there is no cooling dialog or the object is of another type, so
        // only an existing label is updated.
        if (CameraSideBarView* view = CameraPaneView())
            if (auto* cool = qobject_cast<CCameraCoolDlg*>(view->Dialog(CameraDialog::Cooling)))
                cool->UpdateUnitLabel();
    }
    void SetMeasureCursor(int cursorType) override { Options().cursorMode = cursorType; }
    // Sets the limit on the running list, the same one CreateMiscPage reads its start value from.
    void SetRecentFileCount(int count) override {
        if (ModuleHost* host = ActiveModuleHost())
            if (auto* recent = host->Find<CRecentFileListEx>())
                recent->SetMaxCount(count);
    }
    void EdfSizeChanged() override {
        if (QWidget* window = MainWindow())
            PostScopeMessage(window, msg::MSG_EDF_INSET_SIZE);
    }
    void SetAutoExposureLimits(unsigned maxTimeUs, int maxGain) override {
        if (NativeCameraInterface* camera = UsbCamera())
            camera->exposure().PutAutoExposureLimits(maxTimeUs, maxGain);
    }
    void SetAutoExposureOption(int option, int value) override {
        if (NativeCameraInterface* camera = UsbCamera())
            camera->PutOption(option, value);
    }
};

// The splash picture where the start-up finds it (beside the program in the build folder, in the
// data folder once installed).
bool SplashFileExists() {
    return !FindSplashCompanionFile(QStringLiteral(".dis")).isEmpty();
}

// A snapshot taken when the page is made. The default exposure time and gain are not set here; if
// they are 0, BuildTree shows 350 and 500.
MiscContext ProgramContext(bool astronomy) {
    MiscContext context;
    context.astronomy = astronomy;
    context.splashFileExists = SplashFileExists();
    // The order is kept, because openClDevice is an index into this list.
    for (const OpenClDevice& device : pxwk_opencl_enum_device())
        context.openClDevices.push_back(
            {QString::fromStdString(device.name), QString::fromStdString(device.id)});
    // pxwk_use_opencl() is asked only if a device was found.
    context.openClInUse = !context.openClDevices.empty() && pxwk_use_opencl();
    // Must skip the same entries as the language loop in BuildTree, or a chosen position would
    // point to another language.
    for (const LngxLanguage& language : lngx_list())
        if (language.enabled)
            context.languages.push_back(language.name);
    return context;
}

} // namespace

COptionPage* CreateMiscPage(QWidget* parent, bool astronomy) {
    MiscContext context = ProgramContext(astronomy);
    // The stored setting serves only when no running list is found; otherwise the limit in use is
    // shown.
    int recent = Settings().maxRecentFiles;
    if (ModuleHost* host = ActiveModuleHost())
        if (auto* list = host->Find<CRecentFileListEx>())
            recent = list->GetMaxCount();
    // Read before context is moved into the page, as it needs the context. The page belongs to
    // parent; with a null parent the caller has to delete it.
    MiscPreferences shown =
        ReadMiscPreferences(AppProfile(), Settings(), context, Options().cursorMode, recent);
    return new CMiscPage(std::move(context), std::move(shown), std::make_unique<ProgramEffects>(), parent);
}
