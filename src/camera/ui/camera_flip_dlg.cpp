/*
 * Ties two check boxes to the mirroring of the camera named in the context. A click runs through
 * OnFlipClicked, which writes to the USB or network camera and then posts MSG_FLIP_CHANGED. The
 * way back runs through ReadFlip on an update or a loaded preset, and through OnNetParam when a
 * parameter changes. No camera pointer is kept: NativeCamera and NetworkCamera pick it from the
 * context's source kind at each use.
 */
#include "camera/ui/camera_flip_dlg.h"

#include "camera/ui/camera_notice.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "platform/message_ids.h"
#include "sdk/camera/net_camera.h"

#include <QCheckBox>

namespace {

// What message 1154 says changed.
enum FlipChange : int { FlipReread = 0, FlipHorizontal = 1, FlipVertical = 2 };

} // namespace

CCameraFlipDlg::CCameraFlipDlg(const CameraContext& context)
    : CCameraBaseDlg(context), horizontal_(MakeDialogControl<QCheckBox>(this, 1396, {8, 4, 92, 20})),
      vertical_(MakeDialogControl<QCheckBox>(this, 1398, {108, 4, 92, 20})) {
    resize(220, 28);
    setFixedHeight(28);
    horizontal_->setText(QStringLiteral("Horizontal"));
    vertical_->setText(QStringLiteral("Vertical"));
    // The clicked signal comes from the user only. The setChecked calls in OnCameraUpdate and
    // OnNetParam do not raise it, so a value just read is not written back to the camera.
    connect(horizontal_, &QCheckBox::clicked, this, [this](bool on) { OnFlipClicked(true, on); });
    connect(vertical_, &QCheckBox::clicked, this, [this](bool on) { OnFlipClicked(false, on); });
}

NativeCameraInterface* CCameraFlipDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

OrvipanCamera* CCameraFlipDlg::NetworkCamera() const {
    return context().sourceKind == int(CameraSourceKind::NetworkCamera) ? context().network : nullptr;
}

// The -1 given without a camera has the same sign as a failed camera call, so callers need one
// test for both and leave the box as it was.
int CCameraFlipDlg::ReadFlip(bool horizontal, int* on) const {
    if (NativeCameraInterface* camera = NativeCamera())
        return horizontal ? camera->geometry().GetHFlip(on) : camera->geometry().GetVFlip(on);
    if (OrvipanCamera* network = NetworkCamera())
        return Orvipan_get_Para(network, horizontal ? NetParam::HFlip : NetParam::VFlip, on);
    return -1;
}

void CCameraFlipDlg::OnCameraUpdate() {
    const bool usable = context().camera != nullptr || NetworkCamera() != nullptr ||
                        context().sourceKind == int(CameraSourceKind::VideoDevice);
    horizontal_->setEnabled(usable);
    vertical_->setEnabled(usable);
    int on = 0;
    // A failed vertical read does not stop the horizontal one; each box changes only on its own
    // successful read.
    if (ReadFlip(false, &on) >= 0)
        vertical_->setChecked(on != 0);
    if (ReadFlip(true, &on) < 0)
        return;
    horizontal_->setChecked(on != 0);
}

void CCameraFlipDlg::OnPresetLoaded(bool) {
    OnCameraUpdate();
    // A preset may change both directions at once, so the message names neither of them.
    PostToCameraMainWindow(msg::MSG_FLIP_CHANGED, FlipReread);
}

void CCameraFlipDlg::OnFlipClicked(bool horizontal, bool on) {
    if (NativeCameraInterface* camera = NativeCamera()) {
        if (horizontal)
            camera->geometry().PutHFlip(on ? 1 : 0);
        else
            camera->geometry().PutVFlip(on ? 1 : 0);
    } else if (OrvipanCamera* network = NetworkCamera()) {
        Orvipan_put_Para(network, horizontal ? NetParam::HFlip : NetParam::VFlip, on ? 1 : 0);
    } else {
        // Nothing was written to a camera, so no change is announced.
        return;
    }
    PostToCameraMainWindow(msg::MSG_FLIP_CHANGED, horizontal ? FlipHorizontal : FlipVertical);
}

void CCameraFlipDlg::OnNetParam(int id, long long value) {
    if (!NetworkCamera())
        return;
    if (id == NetParam::HFlip)
        horizontal_->setChecked(value != 0);
    else if (id == NetParam::VFlip)
        vertical_->setChecked(value != 0);
}
