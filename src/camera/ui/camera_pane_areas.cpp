/*
 * Turns the side bar's state into requests that show or hide areas over the live view.
 * CurrentFacts gathers the variant, flags and option buttons, GroupCollapsed answers for the
 * groups, and the one AreaOverlayState behind PaneAreas decides from both what to request;
 * PostRequests hands the result to the main window. That state lives on between calls, so a
 * rebuild of the groups goes through ResetAreaOverlays before SyncAreaOverlays compares again.
 * Parameter notices and the autofocus query read the same camera context but leave the area state
 * alone.
 */
#include "camera/ui/camera_pane_areas.h"

#include "camera/network_param_route.h"
#include "camera/ui/camera_histogram_dlg.h"
#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_pane_state.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/side_bar_group.h"
#include "config/app_identity.h"
#include "platform/camera_source_kind.h"
#include "platform/messages.h"
#include "sdk/camera/native_camera.h"

#include <QAbstractButton>
#include <QPointer>

namespace {

namespace V = SideBarVariant;

constexpr int kAutoExposureOption = 1129;
constexpr int kAreaRoiOption = 1463;
constexpr int kFocusFeedbackOption = 39; // the native camera's autofocus state

// A QPointer goes null when its object is destroyed, so once a test receiver is gone the requests
// go to the main window again.
QPointer<QObject>& TestReceiver() {
    static QPointer<QObject> receiver;
    return receiver;
}

QObject* RequestReceiver() {
    if (QObject* receiver = TestReceiver())
        return receiver;
    return CameraMainWindowWidget();
}

// Each request becomes one message, in the order given: first argument 1 to show or 0 to hide,
// second the area's number. Without a receiver the requests are dropped, not kept for later.
void PostRequests(const std::vector<AreaRequest>& requests) {
    QObject* receiver = RequestReceiver();
    if (!receiver)
        return;
    for (const AreaRequest& request : requests)
        PostScopeMessage(receiver, msg::MSG_SHOW_CAMERA_AREA, request.show ? 1 : 0, int(request.area));
}

// A missing surface, dialog or control, or a control that is no button, reads as unchecked, so
// callers may ask about a dialog the current variant does not have.
bool OptionChecked(CameraDialog dialog, int controlId) {
    CameraSideBarView* view = CameraPaneView();
    CCameraBaseDlg* window = view ? view->Dialog(dialog) : nullptr;
    const auto* button = window ? qobject_cast<const QAbstractButton*>(window->Control(controlId)) : nullptr;
    return button && button->isChecked();
}

// Every variant but the two trigger ones falls to the native exposure dialog; where the surface
// does not hold it, OptionChecked answers false.
CameraDialog ExposureDialogOf(int variant) {
    return variant == V::Trigger             ? CameraDialog::Trigger
           : variant == V::TriggerWithStills ? CameraDialog::TriggerWithStills
                                             : CameraDialog::ExposureNtv;
}

CameraDialog WhiteBalanceDialogOf(int variant) {
    return variant == V::Net4k ? CameraDialog::Wb4k
           : variant == V::Sam ? CameraDialog::WbSam
                               : CameraDialog::WbFbsNxp;
}

AreaFacts CurrentFacts() {
    const CameraPaneState& pane = CameraPane();
    AreaFacts facts;
    facts.variant = pane.flags.variant;
    facts.colour = pane.flags.colorMode != 0;
    facts.sourceKind = pane.context.sourceKind;
    facts.chipFlags = pane.context.chipFlags;
    facts.networkFlags = pane.context.networkDevice.Flags();
    // Without a native camera triggerMode keeps the default it has in AreaFacts. The call's result
    // is not looked at.
    if (NativeCameraInterface* camera = pane.context.camera)
        camera->GetOption(CameraOption::TriggerMode, &facts.triggerMode);
    facts.autoExposureChecked = OptionChecked(ExposureDialogOf(facts.variant), kAutoExposureOption);
    facts.bridgeAutoExposureChecked = OptionChecked(CameraDialog::ExposureFbsNxpSam, kAutoExposureOption);
    facts.whiteBalanceRoiChecked = OptionChecked(WhiteBalanceDialogOf(facts.variant), kAreaRoiOption);
    return facts;
}

// Answers 1 for collapsed and 0 for expanded, the coding HistogramGroupExpanded relies on. A group
// that is not on the surface, or a missing surface, counts as collapsed.
int GroupCollapsed(SidebarGroup group) {
    if (CameraSideBarView* view = CameraPaneView())
        for (const SideBarGroupBox* box : view->Groups())
            if (box->groupId() == int(group))
                return box->collapsed() ? 1 : 0;
    return 1;
}

CCameraHistogramDlg* HistogramDialog() {
    CameraSideBarView* view = CameraPaneView();
    return view ? qobject_cast<CCameraHistogramDlg*>(view->Dialog(CameraDialog::Histogram)) : nullptr;
}

} // namespace

AreaOverlayState& PaneAreas() {
    static AreaOverlayState state;
    return state;
}

bool HistogramGroupExpanded() {
    return PaneAreas().histogram() == 0;
}

void ResetAreaOverlays() {
    PaneAreas().Reset();
    // Taken before the stream is updated, so that HistogramGroupExpanded already answers for the
    // rebuilt groups.
    PaneAreas().TakeInitial(CurrentFacts(), &GroupCollapsed);
    // The histogram group may have come back expanded: its stream follows at once.
    if (CCameraHistogramDlg* histogram = HistogramDialog())
        histogram->UpdateHistogramStream();
}

void SyncAreaOverlays() {
    const AreaOverlayState::SyncResult result = PaneAreas().Sync(CurrentFacts(), &GroupCollapsed);
    PostRequests(result.requests);
    if (result.histogramChanged)
        if (CCameraHistogramDlg* histogram = HistogramDialog())
            histogram->UpdateHistogramStream();
}

// Posts one request on every call; no comparison is made here, so the caller decides when it is
// due.
void SyncExposureArea() {
    PostRequests({PaneAreas().ExposureArea(CurrentFacts())});
}

void PostAreasAfterHandOver() {
    PostRequests(PaneAreas().AfterHandOver(CurrentFacts()));
}

void RouteCameraParam(int id, long long value) {
    const CameraContext& context = CameraPane().context;
    NetworkParamFacts facts;
    facts.sourceKind = context.sourceKind;
    facts.deviceFlags = context.networkDevice.Flags();
    facts.available = NetworkParamOffered(context.networkDevice, id);
    facts.vflipAvailable = NetworkParamOffered(context.networkDevice, NetworkParam::VerticalFlip);
    facts.astronomy = Identity().astronomyMode;
    // The route's two results are independent: the flip notice goes out even when the dialog is
    // not on the surface, and it carries flipNotice, not the parameter's value.
    const NetworkParamRoute route = RouteNetworkParam(facts, id);
    if (route.dialog)
        if (CameraSideBarView* view = CameraPaneView())
            if (CCameraBaseDlg* dialog = view->Dialog(*route.dialog))
                dialog->OnNetParam(id, value);
    if (route.flipNotice)
        if (QObject* receiver = RequestReceiver())
            PostScopeMessage(receiver, msg::MSG_FLIP_CHANGED, route.flipNotice);
}

// A collapsed or absent autofocus group gives 0 before the camera is asked. A failed read
// (negative result) also gives 0, so callers cannot tell it from "none".
int GetAutoFocusState() {
    if (GroupCollapsed(SidebarGroup::Autofocus) != 0)
        return 0;
    const CameraContext& context = CameraPane().context;
    int state = 0;
    if (context.sourceKind == int(CameraSourceKind::NetworkCamera) && context.network)
        return Orvipan_get_Para(context.network, NetworkParam::AutoFocusFeedback, &state) < 0 ? 0 : state;
    if (context.sourceKind == int(CameraSourceKind::UsbCamera) && context.camera)
        return context.camera->GetOption(kFocusFeedbackOption, &state) < 0 ? 0 : state;
    return 0;
}

void SetAreaRequestReceiverForTesting(QObject* receiver) {
    TestReceiver() = receiver;
}
