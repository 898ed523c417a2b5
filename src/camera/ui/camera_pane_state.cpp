/*
 * Keeps the side bar's single state object and a pointer to its current surface, and derives from
 * the state and the settings which groups to show. The dialogs and the live view's areas reach
 * both through the accessors here. Notices to the dialogs go by way of the surface and do nothing
 * when there is none.
 */
#include "camera/ui/camera_pane_state.h"

#include "camera/ui/camera_side_bar_view.h"
#include "config/app_identity.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QPointer>

namespace {

QPointer<CameraSideBarView>& ViewSlot() {
    static QPointer<CameraSideBarView> view;
    return view;
}

} // namespace

CameraPaneState& CameraPane() {
    static CameraPaneState state;
    return state;
}

SideBarMode CurrentSideBarMode() {
    SideBarMode mode;
    mode.astronomy = Identity().astronomyMode;
    mode.rgbGainWhiteBalance = settings::Get(AppProfile(), settings::kRgbGain);
    return mode;
}

std::vector<SideBarGroupEntry> ShownSideBarGroups() {
    const CameraPaneState& pane = CameraPane();
    return IsPictureStream(pane.sourceKind)
               ? PictureStreamGroups(CurrentSideBarMode(), &IsSidebarGroupVisible)
               : SideBarGroups(pane.flags, CurrentSideBarMode(), &IsSidebarGroupVisible);
}

CameraSideBarView* CameraPaneView() {
    return ViewSlot();
}

void SetCameraPaneView(CameraSideBarView* view) {
    ViewSlot() = view;
}

void NotifyOutputFormatChanged() {
    CameraSideBarView* view = ViewSlot();
    if (!view)
        return;
    // Queued with the view as context: Qt drops the call if that view is destroyed first. The slot
    // is read again on delivery, so a surface set in the meantime is told instead.
    QMetaObject::invokeMethod(
        view,
        [] {
            if (CameraSideBarView* current = ViewSlot())
                current->ForEachHostedDialog([](CCameraBaseDlg& dialog) { dialog.OnOutputFormatChanged(); });
        },
        Qt::QueuedConnection);
}

void ShowRoiSizeInSideBar() {
    CameraSideBarView* view = ViewSlot();
    if (CCameraBaseDlg* group = view ? view->Dialog(CameraDialog::Roi) : nullptr)
        group->OnRoiAreaResized();
}
