/*
 * Connects the camera side bar's shared state with its view. A camera hand-over is copied into the
 * context the dialogs read, turned into new flags, and then leads to a rebuild of the groups where
 * needed, before the dialogs are told to read the camera. The state lives in CameraPane() and
 * outlasts a missing view, so hand-overs, activity bits and list fills are recorded even when no
 * pane exists.
 */
#include "camera/ui/camera_pane.h"

#include "camera/camera_list.h"
#include "camera/capture_device.h"
#include "camera/network_param_route.h"
#include "camera/ui/camera_correction_dlg.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_pane_areas.h"
#include "camera/ui/camera_preview_dlg.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/side_bar_menu.h"
#include "config/app_identity.h"
#include "platform/camera_source_kind.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

namespace {

// Lets the free functions below reach the host; the side bar's constructor fills it.
ModuleHost*& HostSlot() {
    static ModuleHost* host = nullptr;
    return host;
}

constexpr int kBandwidthParam = 15;

// Copies the handed-over camera into the context the dialogs read.
HandOverFacts TakeCamera(CameraContext& context, const CameraHandOver& camera) {
    // Cleared first, so that a source that is not a network camera does not keep the previous
    // camera's device data.
    context.networkDevice = NetCameraDevice{};
    // A source without a model gets a default one, so the dialogs need no null test for it.
    context.model = camera.model ? *camera.model : CameraModel{};
    context.capture = camera.capture;
    context.camera = camera.camera;
    context.network = camera.network;
    context.sourceKind = camera.sourceKind;
    context.chipFlags = camera.chipFlags;
    // Activity bits belong to the camera that raised them; the new one starts with none.
    context.activityFlags = 0;

    HandOverFacts facts;
    facts.sourceKind = camera.sourceKind;
    facts.chipFlags = camera.chipFlags;
    facts.modelFlags = context.model.flags;
    facts.stillCount = context.model.stills.size();
    if (camera.sourceKind == int(CameraSourceKind::NetworkCamera) && camera.network) {
        Orvipan_get_Device(camera.network, &context.networkDevice);
        facts.networkFlags = context.networkDevice.Flags();
        facts.networkBandwidth = NetworkParamOffered(context.networkDevice, kBandwidthParam);
    }
    // A video device's white balance: its driver's capability flags (none without the control).
    if (camera.sourceKind == int(CameraSourceKind::VideoDevice))
        if (VideoDeviceControls* controls = CaptureDevice(camera.capture).Controls()) {
            VideoControlRange range;
            // If the range cannot be read, the capability keeps its default.
            if (controls->VideoAmpRange(VideoAmpId::WhiteBalance, &range) >= 0)
                facts.whiteBalanceCapability = range.capabilities;
        }
    return facts;
}

void ShowGroups(CameraSideBarView& view) {
    view.RebuildGroups(ShownSideBarGroups());
}

void FillList(CameraSideBarView& view) {
    std::vector<QString> names;
    for (const CameraDeviceInfo& row : Cameras().rows())
        names.push_back(row.name);
    view.FillCameraList(names, [](unsigned command) {
        // The host is looked up when the user picks a row, not when the list is filled.
        if (ModuleHost* host = HostSlot())
            host->Window().RunCommand(command);
    });
}

} // namespace

CameraPaneSideBar::CameraPaneSideBar(ModuleHost* host) {
    HostSlot() = host;
    CameraPaneState& pane = CameraPane();
    pane.flags =
        ReadSideBarFlags(AppProfile(), ConfiguredVariant(Identity().cameraSideBar), Identity().astronomyMode);
    // Nothing has changed yet, so both sets of flags start equal.
    pane.previous = pane.flags;
    // The dialogs read the context and not the flags, so these two values are copied over after
    // each change of the flags.
    pane.context.colorMode = pane.flags.colorMode;
    pane.context.formatType = pane.flags.formatType;
}

void CameraPaneSideBar::SetCamera(const CameraHandOver& camera) {
    CameraPaneState& pane = CameraPane();
    // Must be read before the source kind is overwritten below.
    const bool streamBefore = IsPictureStream(pane.sourceKind);
    pane.capture = camera.capture;
    pane.camera = camera.camera;
    pane.network = camera.network;
    pane.sourceKind = camera.sourceKind;
    pane.chipFlags = camera.chipFlags;
    pane.model = camera.model;
    ++pane.handOvers;

    const HandOverFacts facts = TakeCamera(pane.context, camera);
    // The new flags are derived from the old ones and the facts of the hand-over, so the old set
    // is kept for the comparison that decides on a rebuild.
    pane.previous = pane.flags;
    pane.flags = FlagsAfterHandOver(pane.previous, facts);
    pane.context.colorMode = pane.flags.colorMode;
    pane.context.formatType = pane.flags.formatType;
    CameraSideBarView* view = CameraPaneView();
    const int rebuildsBefore = pane.rebuilds;
    // A stream's groups come and go with it; the stored variant stays the last camera's.
    const bool variantChanged = HandOverRebuilds(pane.previous, pane.flags, camera.sourceKind);
    if (variantChanged)
        WriteSideBarFlags(AppProfile(), pane.flags);
    // A rebuild is also due when a picture stream starts or ends without a change of variant; in
    // that case nothing is written to the profile. The count goes up even without a view, since a
    // view made later builds its groups from the current flags.
    if (variantChanged || streamBefore != IsPictureStream(camera.sourceKind)) {
        ++pane.rebuilds;
        if (view)
            ShowGroups(*view);
    }
    if (view) {
        // Two passes, so that every dialog has let go of the old camera before the first one reads
        // the new one. They come after the rebuild, so newly shown dialogs are reached too.
        view->ForEachHostedDialog([](CCameraBaseDlg& dialog) { dialog.OnCameraDetach(); });
        view->ForEachHostedDialog([](CCameraBaseDlg& dialog) { dialog.OnCameraUpdate(); });
        // The live view's areas and the histogram stream follow the new camera and groups.
        if (pane.rebuilds != rebuildsBefore) {
            ResetAreaOverlays();
            SyncAreaOverlays();
        }
        PostAreasAfterHandOver();
    }
}

void CameraPaneSideBar::OnCameraParam(int code, long long value) {
    RouteCameraParam(code, value);
}

// The side bar's capture answers, with the capture-resolution group's own when it shows.
CaptureChoiceInput CurrentCaptureChoice() {
    // A copy, so the preview group's answers do not overwrite the stored choice.
    CaptureChoiceInput choice = CameraPane().choice;
    CameraSideBarView* view = CameraPaneView();
    if (auto* preview =
            view ? qobject_cast<CCameraPreviewDlg*>(view->Dialog(CameraDialog::Preview)) : nullptr;
        preview && preview->parentWidget()) {
        choice.deviceType = 0;
        choice.previewNeedsStill = preview->NeedsStillCapture();
        choice.previewFormat = preview->captureFormat();
    }
    return choice;
}

bool CameraPaneSideBar::NeedsStillCapture() const {
    // The leading :: is needed because the member of the same name hides the free function.
    return ::NeedsStillCapture(CurrentCaptureChoice());
}

int CameraPaneSideBar::CaptureFormat() const {
    return ::GetCaptureFormat(CurrentCaptureChoice());
}

void CameraPaneSideBar::FillCameraList() {
    ++CameraPane().cameraListFills;
    if (CameraSideBarView* view = CameraPaneView())
        FillList(*view);
}

namespace {

// Keeps the dialogs' activity word and tells every hosted dialog of each change.
class ActivityFanOut final : public ActivityListener {
public:
    void OnActivityFlags(bool set, std::uint32_t bits) override {
        std::uint32_t& word = CameraPane().context.activityFlags;
        // Sets or clears just the given bits: from 0101, setting 0010 gives 0111, and then
        // clearing 0001 gives 0110. The word is updated before the dialogs are told, so they find
        // the new state in the context.
        word = set ? (word | bits) : (word & ~bits);
        if (CameraSideBarView* view = CameraPaneView())
            view->ForEachHostedDialog([&](CCameraBaseDlg& dialog) { dialog.OnActivityFlags(set, bits); });
    }
};

} // namespace

std::vector<ActivityTaskGroup> CameraPaneSideBar::TaskGroups() const {
    // The fan-out passes over the first entry; the camera groups form the second.
    static ActivityFanOut fanOut;
    // The listener is static, so its pointer stays valid after this call returns.
    return {ActivityTaskGroup{}, ActivityTaskGroup{1, &fanOut}};
}

void CameraPaneSideBar::OnCameraEvent(unsigned code) {
    CameraSideBarView* view = CameraPaneView();
    if (!view || CameraPane().sourceKind != int(CameraSourceKind::UsbCamera))
        return;
    if (code == CameraEventCode::FocusMoved) {
        if (CCameraBaseDlg* focus = view->Dialog(CameraDialog::Autofocus))
            focus->OnNetParam(int(code), 0);
        return;
    }
    // Preview stands here for "no group": codes other than the two progress events end at the test
    // below.
    const CameraDialog dialog = code == CameraEventCode::DarkFieldProgress   ? CameraDialog::DarkField
                                : code == CameraEventCode::FlatFieldProgress ? CameraDialog::FlatField
                                                                             : CameraDialog::Preview;
    if (dialog == CameraDialog::Preview)
        return;
    // The cast gives null for a missing dialog or one of another class, and the event is then
    // ignored.
    if (auto* group = qobject_cast<CCameraCorrectionDlg*>(view->Dialog(dialog)))
        group->RefreshState();
}

QWidget* CreateCameraPaneContent(QWidget* parent) {
    auto* view = new CameraSideBarView(CameraPane().context, CurrentSideBarMode(), &MakeCameraDialog, parent);
    // Registered at once, so that code which asks CameraPaneView() finds this view from here on.
    SetCameraPaneView(view);
    ShowGroups(*view);
    // Comes after the groups are built, as there is nothing to collapse before that.
    view->RestoreCollapseState();
    InstallSideBarContextMenu(*view);
    FillList(*view);
    // The live view's areas follow the groups the user opens and closes.
    ResetAreaOverlays();
    // The view is also the connection's context, so the connection ends with it.
    QObject::connect(view, &CameraSideBarView::groupToggled, view, [] { SyncAreaOverlays(); });
    return view;
}
