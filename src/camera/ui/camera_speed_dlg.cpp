/*
 * Holds two slider groups that divide the native cameras by one capability bit: the speed group
 * serves cameras without PreciseFrameRate, the precise group those with it. For a given camera at
 * least one ServedCamera therefore returns null, and that group's sliders stay disabled after an
 * update. Values read from the camera go into the sliders through the quiet setters, so that
 * valueChanged can be treated as a user's move and written to the camera. Where the camera refuses
 * a speed or a frame rate, the group reads it again.
 */
#include "camera/ui/camera_speed_dlg.h"

#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"

#include <QLabel>

namespace {

constexpr std::uint32_t kLiveSizeChanged = 0x2;

NativeCameraInterface* NativeCamera(const CameraContext& c) {
    return c.sourceKind == int(CameraSourceKind::UsbCamera) ? c.camera : nullptr;
}

bool HasPreciseFrameRate(const NativeCameraInterface& camera) {
    return (camera.model().flags & CameraCaps::PreciseFrameRate) != 0;
}

// An id of 0 stands for a caption that needs no control id: it is made as a plain QLabel and
// placed here by hand.
QLabel* MakeLabel(QWidget* parent, int id, const QRect& place, const QString& text,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = id ? MakeDialogControl<QLabel>(parent, id, place) : new QLabel(parent);
    if (!id)
        label->setGeometry(place);
    label->setText(text);
    label->setAlignment(align);
    return label;
}

// Frame rates are handled as whole tenths, so 305 is shown as 30.5 and 300 as 30.0.
QString Tenths(int tenths) {
    return QString::number(tenths / 10.0, 'f', 1);
}

} // namespace

CCameraSpeedDlg::CCameraSpeedDlg(const CameraContext& context)
    : CCameraBaseDlg(context), slider_(MakeDialogSlider(this, 1409, {44, 4, 98, 22})) {
    resize(190, 28);
    slider_->setAccessibleName(QStringLiteral("Speed"));
    MakeLabel(this, 0, {8, 4, 36, 22}, QStringLiteral("Low"));
    MakeLabel(this, 1314, {144, 4, 40, 22}, QStringLiteral("High"));
    QLabel* help =
        MakeLabel(this, 1104, {8, 28, 174, 16}, QStringLiteral("A lower speed suits slow computers."));
    // Word wrap has to be on and the text set before heightForWidth can give the height of the
    // wrapped lines.
    help->setWordWrap(true);
    // As tall as the wrapped text needs at the narrowest width.
    help->resize(help->width(), help->heightForWidth(help->width()));
    // The fixed height follows from the text: a help label 32 pixels high gives 28 + 32 + 4 = 64.
    setFixedHeight(help->y() + help->height() + 4);
    AddAnchors({{1314, Anchor::Right}, {1409, Anchor::Stretch}, {1104, Anchor::Stretch}});
    connect(slider_, &QSlider::valueChanged, this, [this](int speed) {
        if (NativeCameraInterface* camera = ServedCamera();
            camera && camera->readout().PutSpeed(speed & 0xFF) < 0)
            OnCameraUpdate(); // the slider shows what the camera kept
    });
}

NativeCameraInterface* CCameraSpeedDlg::ServedCamera() const {
    NativeCameraInterface* camera = NativeCamera(context());
    return camera && !HasPreciseFrameRate(*camera) ? camera : nullptr;
}

void CCameraSpeedDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = ServedCamera();
    int maximum = 0, speed = 0;
    // Both reads must succeed; otherwise the slider is disabled and keeps its last range and
    // position.
    const bool read =
        camera && camera->readout().GetMaxSpeed(&maximum) >= 0 && camera->readout().GetSpeed(&speed) >= 0;
    slider_->setEnabled(read);
    if (!read)
        return;
    // The range goes first, because a slider clamps its value: a speed of 5 would be cut to 3 if
    // the previous camera's maximum of 3 still applied.
    SetSliderRangeQuietly(slider_, 0, maximum);
    SetSliderQuietly(slider_, speed);
}

CCameraPreciseDlg::CCameraPreciseDlg(const CameraContext& context)
    : CCameraBaseDlg(context), frameRate_(MakeDialogSlider(this, 1409, {8, 24, 174, 22})),
      bandwidth_(MakeDialogSlider(this, 1646, {8, 92, 174, 22})) {
    resize(190, 120);
    frameRate_->setAccessibleName(QStringLiteral("Frame Rate"));
    bandwidth_->setAccessibleName(QStringLiteral("Bandwidth"));
    setFixedHeight(120);
    MakeLabel(this, 0, {8, 4, 90, 18}, QStringLiteral("Frame Rate:"));
    frameRateText_ = MakeLabel(this, 1141, {100, 4, 60, 18}, QStringLiteral("0.0"), Qt::AlignCenter);
    range_ = MakeLabel(this, 1182, {8, 48, 174, 18}, QString());
    MakeLabel(this, 0, {8, 72, 90, 18}, QStringLiteral("Bandwidth:"));
    bandwidthText_ = MakeLabel(this, 1177, {100, 72, 60, 18}, QStringLiteral("100%"), Qt::AlignCenter);
    // The bandwidth range is fixed at 1 to 100 percent and set once, before the handlers are
    // connected. The frame-rate range belongs to the camera and comes from Reload.
    SetSliderRangeQuietly(bandwidth_, 1, 100);
    AddAnchors({{1141, Anchor::Center},
                {1177, Anchor::Center},
                {1409, Anchor::Stretch},
                {1646, Anchor::Stretch},
                {1182, Anchor::Stretch}});
    connect(frameRate_, &QSlider::valueChanged, this, &CCameraPreciseDlg::OnFrameRateMoved);
    connect(bandwidth_, &QSlider::valueChanged, this, &CCameraPreciseDlg::OnBandwidthMoved);
}

NativeCameraInterface* CCameraPreciseDlg::ServedCamera() const {
    NativeCameraInterface* camera = NativeCamera(context());
    return camera && HasPreciseFrameRate(*camera) ? camera : nullptr;
}

void CCameraPreciseDlg::OnCameraUpdate() {
    const bool served = ServedCamera() != nullptr;
    frameRate_->setEnabled(served);
    bandwidth_->setEnabled(served);
    Reload();
}

void CCameraPreciseDlg::Reload() {
    NativeCameraInterface* camera = ServedCamera();
    if (!camera)
        return;
    int lowest = 0, highest = 0, rate = 0, percent = 0;
    camera->GetOption(CameraOption::FrameRateLowest, &lowest);
    camera->GetOption(CameraOption::FrameRateHighest, &highest);
    camera->GetOption(CameraOption::FrameRate, &rate);
    camera->GetOption(CameraOption::Bandwidth, &percent);
    // The range is set before the rate, so that the rate is not clamped to the old limits. Limits
    // of 10 and 300 appear in the label as [1.0, 30.0].
    SetSliderRangeQuietly(frameRate_, std::int16_t(lowest), std::int16_t(highest));
    range_->setText(QStringLiteral("[%1, %2]").arg(Tenths(lowest), Tenths(highest)));
    SetSliderQuietly(frameRate_, rate);
    // The text is taken from the slider and not from the rate, so both agree even when the slider
    // had to clamp.
    frameRateText_->setText(Tenths(frameRate_->value()));
    SetSliderQuietly(bandwidth_, percent);
    bandwidthText_->setText(QStringLiteral("%1%").arg(bandwidth_->value()));
}

void CCameraPreciseDlg::OnFrameRateMoved(int tenths) {
    // The text follows the drag at once; if the camera refuses the rate, Reload puts slider and
    // text back together.
    frameRateText_->setText(Tenths(tenths));
    if (NativeCameraInterface* camera = ServedCamera();
        camera && camera->PutOption(CameraOption::FrameRate, tenths) < 0)
        Reload(); // the slider shows what the camera kept
}

void CCameraPreciseDlg::OnBandwidthMoved(int percent) {
    NativeCameraInterface* camera = ServedCamera();
    if (!camera)
        return;
    // The result needs no test, as the reload that follows shows what the camera holds in either
    // case.
    camera->PutOption(CameraOption::Bandwidth, percent);
    Reload(); // the frame-rate range follows the bandwidth
}

void CCameraPreciseDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (ServedCamera() && (bits & kLiveSizeChanged))
        Reload();
}
