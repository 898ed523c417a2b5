/*
 * Passes a network camera's parameter notice to the exposure dialog that shows it and, for flips,
 * tells the main window. RouteNetParam chooses both from the device's flags, the parameter's
 * availability and the astronomy mode; the view only supplies the dialog.
 */
#include "camera/ui/camera_param_notices.h"

#include "camera/net_param_route.h"
#include "camera/ui/camera_exposure_ntv_dlg.h"
#include "camera/ui/camera_exposure_uvc_dlg.h"
#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_side_bar_view.h"
#include "config/app_identity.h"
#include "platform/camera_source_kind.h"
#include "platform/message_ids.h"
#include "platform/messages.h"

void DeliverCameraParam(CameraSideBarView* view, const CameraContext& context, int id, long long value) {
    if (context.sourceKind != int(CameraSourceKind::NetworkCamera))
        return;
    constexpr int kVFlipParam = 36;
    NetParamFacts facts;
    facts.deviceFlags = context.networkDevice.Flags();
    facts.available = context.networkDevice.ParamEntry(id).available;
    facts.vflipAvailable = context.networkDevice.ParamEntry(kVFlipParam).available;
    facts.astronomy = Identity().astronomyMode;
    const std::optional<NetParamRoute> route = RouteNetParam(id, facts);
    if (!route)
        return;
    CCameraBaseDlg* dialog = view ? view->Dialog(route->dialog) : nullptr;
    // Only these two exposure dialogs take the notice; another dialog, or none, is passed over.
    // The value is narrowed to int.
    if (auto* ntv = qobject_cast<CCameraExposureNtvDlg*>(dialog))
        ntv->OnNetParam(id, int(value));
    else if (auto* uvc = qobject_cast<CCameraExposureUvcDlg*>(dialog))
        uvc->OnNetParam(id, int(value));
    // Independent of the dialog above: the message goes out even when the side bar has no surface.
    if (route->flipMessage)
        if (QWidget* main = CameraMainWindowWidget())
            PostScopeMessage(main, msg::MSG_FLIP_CHANGED, route->flipMessage, 0);
}
