/*
 * Shows and sets a network camera's bandwidth, keeping the slider, its text and the camera in
 * step. A user's move goes through the slider's valueChanged handler to the camera, while values
 * that come from the camera or the device record go through Show, which moves the slider quietly.
 * Served gates both directions. The dragging_ flag spans press to release and keeps the camera's
 * notices from pulling the slider away from the user.
 */
#include "camera/ui/camera_bps_dlg.h"

#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kSliderId = 1409, kMaximumId = 1341, kMinimumId = 1337, kValueId = 1576, kDefaultsId = 1344;

QLabel* Text(QWidget* parent, int id, const QRect& place, Qt::Alignment align) {
    auto* label = MakeDialogControl<QLabel>(parent, id, place);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setText(QStringLiteral("0"));
    return label;
}

} // namespace

// 2560 kbit/s gives "2.5". Zero is a plain "0", which also stands for "no value" when the group is
// not served.
QString BandwidthText(int value) {
    return value == 0 ? QStringLiteral("0") : QString::number(value / 1024.0, 'f', 1);
}

CCameraBpsDlg::CCameraBpsDlg(const CameraContext& context)
    : CCameraBaseDlg(context), slider_(MakeDialogSlider(this, kSliderId, {8, 4, 174, 22})),
      maximum_(Text(this, kMaximumId, {132, 28, 50, 18}, Qt::AlignRight)),
      minimum_(Text(this, kMinimumId, {8, 28, 50, 18}, Qt::AlignLeft)),
      value_(Text(this, kValueId, {62, 28, 66, 18}, Qt::AlignHCenter)),
      defaults_(MakeDialogControl<QPushButton>(this, kDefaultsId, {97, 50, 85, 24})) {
    resize(190, 78);
    setFixedHeight(78);
    slider_->setAccessibleName(QStringLiteral("Bandwidth (Mbit/s)"));
    defaults_->setText(QStringLiteral("Defaults"));
    AddAnchors({{kSliderId, Anchor::Stretch},
                {kMaximumId, Anchor::Right},
                {kValueId, Anchor::Center},
                {kDefaultsId, Anchor::RightHalf}});
    connect(slider_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (!Served())
            return;
        value_->setText(BandwidthText(value));
        Orvipan_put_Para(this->context().network, NetParam::Bandwidth, value);
    });
    connect(slider_, &QSlider::sliderReleased, this, &CCameraBpsDlg::OnReleased);
    connect(defaults_, &QPushButton::clicked, this, &CCameraBpsDlg::OnDefaults);
}

// The device record must list the parameter as available, so a network camera with a fixed
// bandwidth is refused here too.
bool CCameraBpsDlg::Served() const {
    const CameraContext& c = context();
    return c.sourceKind == int(CameraSourceKind::NetworkCamera) && c.network &&
           c.networkDevice.ParamEntry(NetParam::Bandwidth).available;
}

void CCameraBpsDlg::Show(int value) {
    SetSliderQuietly(slider_, value);
    value_->setText(BandwidthText(value));
}

void CCameraBpsDlg::OnCameraUpdate() {
    const bool served = Served();
    EnableControls({slider_, defaults_}, served);
    // The slider keeps its last range and position, merely disabled; the texts alone fall back to
    // 0.
    if (!served) {
        for (QLabel* label : {maximum_, minimum_, value_})
            label->setText(BandwidthText(0));
        return;
    }
    const NetCameraDevice::Param range = context().networkDevice.ParamEntry(NetParam::Bandwidth);
    maximum_->setText(BandwidthText(range.maximum));
    minimum_->setText(BandwidthText(range.minimum));
    // The range comes before the value, as a slider clamps a value to the range it has at that
    // moment.
    SetSliderRangeQuietly(slider_, range.minimum, range.maximum);
    if (int value = 0; Orvipan_get_Para(context().network, NetParam::Bandwidth, &value) >= 0)
        Show(value);
}

void CCameraBpsDlg::OnReleased() {
    // Cleared before the Served test, so that a camera lost during a drag does not leave the flag
    // set and block later notices.
    dragging_ = false;
    if (!Served())
        return;
    int value = context().networkDevice.ParamEntry(NetParam::Bandwidth).defaultValue;
    if (Orvipan_get_Para(context().network, NetParam::Bandwidth, &value) >= 0 && !dragging_)
        Show(value);
}

void CCameraBpsDlg::OnDefaults() {
    if (!Served())
        return;
    const int value = context().networkDevice.ParamEntry(NetParam::Bandwidth).defaultValue;
    Show(value);
    // Show does not reach the write in the valueChanged handler, so the default is sent
    // explicitly.
    Orvipan_put_Para(context().network, NetParam::Bandwidth, value);
}

void CCameraBpsDlg::OnNetParam(int id, long long value) {
    if (id == NetParam::Bandwidth && !dragging_ && Served())
        Show(int(value));
}
