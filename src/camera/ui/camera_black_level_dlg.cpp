/*
 * Connects two sliders to a USB camera, one for the black level and one for the sharpening.
 * OnCameraUpdate reads the option into the slider; a move by the user arrives in OnMoved, which
 * writes the option and, if that fails, reads the camera again so that the slider returns to the
 * value in force. Since valueChanged leads to a camera write, the code's own slider changes go
 * through the quiet setters.
 */
#include "camera/ui/camera_black_level_dlg.h"

#include "camera/output_format_rules.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

#include <QLabel>

#include <algorithm>

namespace {

// Both dialogs use the same ids. That works because a control is looked up only among its own
// dialog's children.
constexpr int kSliderId = 1409;
constexpr int kValueId = 1552;
constexpr int kMaximumId = 1554;
constexpr int kSharpeningMaximum = 500;
// Model capabilities under which the camera takes a black level from the group.
constexpr std::uint64_t kBlackLevelWritable =
    CameraCaps::BlackLevelFirst | CameraCaps::SettableBlackLevel | CameraCaps::Monochrome;

// Null for any other kind of source, which the callers treat as an option they cannot read or
// write.
NativeCameraInterface* NativeCamera(const CameraContext& c) {
    return c.sourceKind == int(CameraSourceKind::UsbCamera) ? c.camera : nullptr;
}

QLabel* ValueLabel(QWidget* parent, int id, const QRect& place, const QString& text) {
    QLabel* label = MakeDialogControl<QLabel>(parent, id, place);
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QString Percent(int value) {
    return QStringLiteral("%1%").arg(value);
}

// The sharpening now: "Off" at 0, which the scale's left end already shows as "0%".
QString Sharpening(int value) {
    return value == 0 ? lngx_string("ids_dis") : Percent(value);
}

} // namespace

CCameraBlackLevelDlg::CCameraBlackLevelDlg(const CameraContext& context)
    : CCameraBaseDlg(context), slider_(MakeDialogSlider(this, kSliderId, {8, 24, 174, 22})),
      value_(ValueLabel(this, kValueId, {120, 4, 62, 18}, QStringLiteral("0"))),
      maximum_(ValueLabel(this, kMaximumId, {120, 48, 62, 18}, QStringLiteral("31"))) {
    resize(190, 70);
    slider_->setAccessibleName(QStringLiteral("Black Level"));
    setFixedHeight(70);
    auto* zero = new QLabel(QStringLiteral("0"), this);
    zero->setGeometry(8, 48, 30, 18);
    AddAnchors({{kValueId, Anchor::Right}, {kMaximumId, Anchor::Right}, {kSliderId, Anchor::Stretch}});
    connect(slider_, &QSlider::valueChanged, this, &CCameraBlackLevelDlg::OnMoved);
}

// Reads the bit depth on each call, because the maximum depends on it and it can change while the
// dialog is open. A failed read counts as the low depth.
int CCameraBlackLevelDlg::Maximum() const {
    NativeCameraInterface* camera = NativeCamera(context());
    int high = 0;
    const bool highOn = camera && camera->GetOption(CameraOption::BitDepth, &high) >= 0 && high != 0;
    return BlackLevelMaximum(camera ? camera->model().flags : 0, highOn);
}

void CCameraBlackLevelDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = NativeCamera(context());
    int level = 0;
    if (!camera || camera->GetOption(CameraOption::BlackLevel, &level) < 0) {
        slider_->setEnabled(false);
        return;
    }
    const int maximum = Maximum();
    slider_->setEnabled(true);
    // The range has to be set before the level, because a slider cuts its value to its range: with
    // 0 to 31 still in place, a level of 100 would show as 31.
    SetSliderRangeQuietly(slider_, 0, maximum);
    maximum_->setText(QString::number(maximum));
    SetSliderQuietly(slider_, level);
    value_->setText(QString::number(level));
}

void CCameraBlackLevelDlg::OnMoved(int position) {
    NativeCameraInterface* camera = NativeCamera(context());
    // Without one of the writable capabilities a move sends nothing to the camera.
    if (!camera || !(camera->model().flags & kBlackLevelWritable))
        return;
    // The slider's range may date from a greater bit depth. If the maximum has since dropped to
    // 31, position 100 is sent as 31 and the slider is moved back to match.
    const int level = std::min(position, Maximum());
    if (camera->PutOption(CameraOption::BlackLevel, level) < 0) {
        OnCameraUpdate(); // the slider shows what the camera kept
        return;
    }
    SetSliderQuietly(slider_, level); // a position past the current depth's maximum is not kept
    value_->setText(QString::number(level));
}

CCameraUsmDlg::CCameraUsmDlg(const CameraContext& context)
    : CCameraBaseDlg(context), slider_(MakeDialogSlider(this, kSliderId, {8, 24, 174, 22})),
      value_(ValueLabel(this, kValueId, {120, 4, 62, 18}, Sharpening(0))) {
    resize(190, 70);
    slider_->setAccessibleName(QStringLiteral("Sharpening"));
    setFixedHeight(70);
    SetSliderRangeQuietly(slider_, 0, kSharpeningMaximum);
    ValueLabel(this, kMaximumId, {120, 48, 62, 18}, Percent(kSharpeningMaximum));
    auto* off = MakeDialogControl<QLabel>(this, 1141, {8, 48, 100, 18});
    off->setText(Percent(0));
    AddAnchors({{kValueId, Anchor::Right}, {kMaximumId, Anchor::Right}, {kSliderId, Anchor::Stretch}});
    connect(slider_, &QSlider::valueChanged, this, &CCameraUsmDlg::OnMoved);
}

void CCameraUsmDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = NativeCamera(context());
    int strength = 0;
    if (camera && camera->GetOption(CameraOption::Sharpening, &strength) >= 0) {
        slider_->setEnabled(true);
        // Only the low 16 bits are the strength; OnMoved adds a tag when it writes.
        SetSliderQuietly(slider_, strength & 0xFFFF);
        // The text is taken from the slider after its range was applied, so a strength of 600
        // reads as 500%, in line with the handle.
        value_->setText(Sharpening(slider_->value()));
        return;
    }
    // With a capture but no readable option the group shows "Off"; without a capture the last
    // value stays visible. The slider is disabled in both cases.
    if (context().capture) {
        SetSliderQuietly(slider_, 0);
        value_->setText(Sharpening(0));
    }
    slider_->setEnabled(false);
}

void CCameraUsmDlg::OnMoved(int position) {
    NativeCameraInterface* camera = NativeCamera(context());
    if (!camera)
        return;
    // The camera gets the position plus the tag, while the label below uses the bare position.
    if (camera->PutOption(CameraOption::Sharpening, position + CameraOption::kSharpeningTag) < 0) {
        OnCameraUpdate();
        return;
    }
    value_->setText(Sharpening(position));
}
