#include "camera/ui/camera_flip_dlg.h"

#include "camera/ui/camera_dlg_controls.h"
#include "camera/ui/camera_notice.h"
#include "platform/camera_source_kind.h"
#include "platform/message_ids.h"

#include <QCheckBox>

namespace {

// What message 1154 says changed.
enum FlipChange : int { FlipReread = 0, FlipHorizontal = 1, FlipVertical = 2 };

} // namespace

CCameraFlipDlg::CCameraFlipDlg(const CameraContext& context)
    : CCameraBaseDlg(context), horizontal_(MakeDlgControl<QCheckBox>(this, 1396, {14, 4, 96, 20})),
      vertical_(MakeDlgControl<QCheckBox>(this, 1398, {114, 4, 96, 20})) {
    resize(220, 28);
    setFixedHeight(28);
    horizontal_->setText(QStringLiteral("Horizontal"));
    vertical_->setText(QStringLiteral("Vertical"));
    connect(horizontal_, &QCheckBox::clicked, this, [this](bool on) { OnFlipClicked(true, on); });
    connect(vertical_, &QCheckBox::clicked, this, [this](bool on) { OnFlipClicked(false, on); });
}

NativeCameraInterface* CCameraFlipDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

void CCameraFlipDlg::OnCameraUpdate() {
    const bool usable =
        context().camera != nullptr || context().sourceKind == int(CameraSourceKind::VideoDevice);
    horizontal_->setEnabled(usable);
    vertical_->setEnabled(usable);
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    int on = 0;
    if (camera->GetVFlip(&on) >= 0)
        vertical_->setChecked(on != 0);
    if (camera->GetHFlip(&on) < 0)
        return;
    horizontal_->setChecked(on != 0);
}

void CCameraFlipDlg::OnPresetLoaded(bool) {
    OnCameraUpdate();
    PostToCameraMainWindow(msg::MSG_FLIP_CHANGED, FlipReread);
}

void CCameraFlipDlg::OnFlipClicked(bool horizontal, bool on) {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    if (horizontal)
        camera->PutHFlip(on ? 1 : 0);
    else
        camera->PutVFlip(on ? 1 : 0);
    PostToCameraMainWindow(msg::MSG_FLIP_CHANGED, horizontal ? FlipHorizontal : FlipVertical);
}
