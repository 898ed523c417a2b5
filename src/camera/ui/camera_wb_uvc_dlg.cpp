/*
 * Shows the white-balance temperature and automatic switch of one source at a time and writes the
 * user's changes back to it. OnCameraUpdate must run first: it picks the source, takes its range
 * and records what a device can do, and until then the controls stay disabled. The handlers then
 * branch on that source, going through the driver's control for a capture device and through
 * camera parameters for a network camera. Poll and OnNetParam carry changes the other way, from
 * the device or camera back to the controls.
 */
#include "camera/ui/camera_wb_uvc_dlg.h"

#include "camera/capture_device.h"
#include "camera/ui/dialog_controls.h"
#include "sdk/camera/net_camera.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

constexpr int kChipBits = 1 | 2 | 8; // fbs, nxp and sam devices have white-balance groups of their own
constexpr int kPollMs = 1000;
// Stands in when the current value cannot be read, or when a driver reports a default outside its
// own range.
constexpr int kDefaultTemperature = 6503;
// Activity bits that ask a device's group to read the device again: the live size changed, the
// capture library's first device dialog closed.
constexpr std::uint32_t kRereadBits = 2 | 32;

} // namespace

// Builds the group before any source is known, so the range and value set here are placeholders
// that OnCameraUpdate replaces. The poll timer runs for the life of the group; Poll itself returns
// early when there is no device to read.
CCameraWBUvcDlg::CCameraWBUvcDlg(const CameraContext& context)
    : CCameraBaseDlg(context), temperature_(MakeDialogSlider(this, 1170, {8, 26, 204, 20})),
      value_(MakeDialogControl<QLabel>(this, 1180, {142, 8, 70, 18})),
      auto_(MakeDialogControl<QCheckBox>(this, 1347, {8, 52, 150, 20})),
      defaults_(MakeDialogControl<QPushButton>(this, 1164, {70, 78, 80, 24})), poll_(new QTimer(this)) {
    resize(220, 108);
    setFixedHeight(108);
    MakeCaption(this, QStringLiteral("Temperature:"), temperature_, {8, 8, 110, 18});
    auto_->setText(QStringLiteral("Auto White Balance"));
    defaults_->setText(QStringLiteral("Defaults"));
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddAnchors({{1170, Anchor::Stretch}, {1180, Anchor::Right}, {1164, Anchor::Center}});
    // The range comes before the value, because a slider clamps its value to the range it has at
    // that moment.
    SetSliderRangeQuietly(temperature_, 2000, 15000);
    Show(kDefaultTemperature);
    connect(temperature_, &QSlider::valueChanged, this, &CCameraWBUvcDlg::OnSliderMoved);
    connect(temperature_, &QSlider::sliderReleased, this, [this] { dragging_ = false; });
    // clicked fires for the user's clicks but not for setChecked, so Poll and OnCameraUpdate can
    // change the box without writing to the device.
    connect(auto_, &QCheckBox::clicked, this, &CCameraWBUvcDlg::OnAutoClicked);
    connect(defaults_, &QPushButton::clicked, this, &CCameraWBUvcDlg::OnDefaults);
    connect(poll_, &QTimer::timeout, this, &CCameraWBUvcDlg::Poll);
    EnableControls({temperature_, auto_, defaults_}, false);
    poll_->start(kPollMs);
}

// Null for a network camera or no source, so every caller tests the result before using it.
VideoDeviceControls* CCameraWBUvcDlg::Controls() const {
    return source_ == UvcGroupSource::Device ? CaptureDevice(context().capture).Controls() : nullptr;
}

void CCameraWBUvcDlg::Show(int value) {
    SetSliderQuietly(temperature_, value);
    value_->setText(QString::number(value));
}

// Clears what was known of the previous source first. capabilities_ stays 0 for a network camera
// and for a device whose range cannot be read, which also keeps Poll from reading.
void CCameraWBUvcDlg::OnCameraUpdate() {
    source_ = UvcSourceOf(context(), kChipBits);
    capabilities_ = 0;
    dragging_ = false;
    if (source_ == UvcGroupSource::Network) {
        const NetCameraDevice& device = context().networkDevice;
        const NetCameraDevice::Param temperature = device.ParamEntry(NetParam::WbTemperature);
        const NetCameraDevice::Param automatic = device.ParamEntry(NetParam::AutoWhiteBalance);
        int value = kDefaultTemperature;
        Orvipan_get_Para(context().network, NetParam::WbTemperature, &value);
        SetSliderRangeQuietly(temperature_, temperature.minimum, temperature.maximum);
        Show(value);
        int on = 1;
        if (automatic.available)
            Orvipan_get_Para(context().network, NetParam::AutoWhiteBalance, &on);
        // Without the parameter the box shows the camera's fixed default and cannot be clicked. A
        // default of 1 then also disables the slider below, which is why the box is set before the
        // slider's state is worked out.
        auto_->setChecked(automatic.available ? on != 0 : automatic.defaultValue != 0);
        auto_->setEnabled(automatic.available);
        temperature_->setEnabled(temperature.available && !auto_->isChecked());
        defaults_->setEnabled(automatic.available || temperature.available);
        return;
    }
    VideoDeviceControls* controls = Controls();
    VideoControlRange range;
    if (controls && controls->VideoAmpRange(VideoAmpId::WhiteBalance, &range) >= 0) {
        capabilities_ = range.capabilities;
        int value = kDefaultTemperature, flags = 0;
        SetSliderRangeQuietly(temperature_, range.minimum, range.maximum);
        // If only this read fails, the new range stays in place and the box keeps its earlier
        // state.
        if (controls->GetVideoAmp(VideoAmpId::WhiteBalance, &value, &flags) >= 0) {
            Show(value);
            auto_->setChecked(flags & VideoControlFlag::Auto);
        }
    }
    // The switch needs two modes to choose between. A device offering automatic alone gets a
    // disabled box, and its slider stays disabled for want of the manual bit.
    const bool both = (capabilities_ & VideoControlFlag::Auto) && (capabilities_ & VideoControlFlag::Manual);
    auto_->setEnabled(both);
    if (!capabilities_)
        auto_->setChecked(false);
    temperature_->setEnabled(capabilities_ && !auto_->isChecked() &&
                             (capabilities_ & VideoControlFlag::Manual));
    defaults_->setEnabled(capabilities_ & VideoControlFlag::Manual);
}

void CCameraWBUvcDlg::Poll() {
    VideoDeviceControls* controls = Controls();
    if (!controls || !ColorCamera() || !capabilities_)
        return;
    int value = 0, flags = 0;
    if (controls->GetVideoAmp(VideoAmpId::WhiteBalance, &value, &flags) < 0)
        return;
    Show(value);
    // The driver may switch its automatic white balance itself: follow it.
    if ((flags & VideoControlFlag::Auto) && !auto_->isChecked()) {
        auto_->setChecked(true);
        temperature_->setEnabled(false);
    } else if ((flags & VideoControlFlag::Manual) && auto_->isChecked()) {
        auto_->setChecked(false);
        temperature_->setEnabled(true);
    }
}

// The mask is 2 | 32 = 34, so bits 2 leads to a read while bits 64 gives 0 and is ignored. Whether
// the bits were set or cleared makes no difference.
void CCameraWBUvcDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (source_ == UvcGroupSource::Device && (bits & kRereadBits))
        Poll();
}

// Notices are ignored during a drag, since an older value coming back from the camera would pull
// the slider from under the mouse.
void CCameraWBUvcDlg::OnNetParam(int id, long long value) {
    if (id == NetParam::WbTemperature && !dragging_)
        Show(int(value));
}

void CCameraWBUvcDlg::OnAutoClicked() {
    const bool on = auto_->isChecked();
    if (source_ == UvcGroupSource::Device) {
        VideoDeviceControls* controls = Controls();
        VideoControlRange range;
        if (!controls || !ColorCamera() || !(capabilities_ & VideoControlFlag::Auto) ||
            controls->VideoAmpRange(VideoAmpId::WhiteBalance, &range) < 0)
            return;
        // The driver's default is written in both directions, so leaving automatic starts from
        // that default and not from the temperature on show. The slider catches up at the next
        // Poll.
        controls->SetVideoAmp(VideoAmpId::WhiteBalance, range.defaultValue,
                              on ? VideoControlFlag::Auto : VideoControlFlag::Manual);
        temperature_->setEnabled(!on);
    } else if (source_ == UvcGroupSource::Network && ColorCamera() &&
               context().networkDevice.ParamEntry(NetParam::AutoWhiteBalance).available) {
        Orvipan_put_Para(context().network, NetParam::AutoWhiteBalance, on ? 1 : 0);
        temperature_->setEnabled(!on);
    }
}

void CCameraWBUvcDlg::OnDefaults() {
    if (source_ == UvcGroupSource::Device) {
        VideoDeviceControls* controls = Controls();
        VideoControlRange range;
        if (!controls || !ColorCamera() || !(capabilities_ & VideoControlFlag::Manual) ||
            controls->VideoAmpRange(VideoAmpId::WhiteBalance, &range) < 0)
            return;
        int value = range.defaultValue;
        // For example, a range of 2000 to 10000 with a reported default of 0 gives 6503.
        if (value < range.minimum || value > range.maximum)
            value = kDefaultTemperature;
        controls->SetVideoAmp(VideoAmpId::WhiteBalance, value, VideoControlFlag::Auto);
        Show(value);
        auto_->setChecked(true);
        temperature_->setEnabled(false);
        return;
    }
    if (source_ != UvcGroupSource::Network || !ColorCamera())
        return;
    const NetCameraDevice& device = context().networkDevice;
    const NetCameraDevice::Param automatic = device.ParamEntry(NetParam::AutoWhiteBalance);
    const NetCameraDevice::Param temperature = device.ParamEntry(NetParam::WbTemperature);
    if (automatic.available) {
        Orvipan_put_Para(context().network, NetParam::AutoWhiteBalance, automatic.defaultValue);
        auto_->setChecked(automatic.defaultValue != 0);
    }
    if (temperature.available) {
        Orvipan_put_Para(context().network, NetParam::WbTemperature, temperature.defaultValue);
        Show(temperature.defaultValue);
    }
    if (automatic.defaultValue != 0)
        temperature_->setEnabled(false);
}

// Runs for each step of the slider, so a drag writes continuously. On a device the Manual flag
// goes with every value.
void CCameraWBUvcDlg::OnSliderMoved(int value) {
    value_->setText(QString::number(value));
    if (source_ == UvcGroupSource::Device) {
        if (VideoDeviceControls* controls = Controls();
            controls && (capabilities_ & VideoControlFlag::Manual))
            controls->SetVideoAmp(VideoAmpId::WhiteBalance, value, VideoControlFlag::Manual);
    } else if (source_ == UvcGroupSource::Network && ColorCamera() &&
               context().networkDevice.ParamEntry(NetParam::AutoWhiteBalance).available) {
        // True only while the mouse holds the handle; keyboard and wheel steps leave it false. The
        // sliderReleased handler clears it, after which OnNetParam may move the slider again.
        dragging_ = temperature_->isSliderDown();
        Orvipan_put_Para(context().network, NetParam::WbTemperature, value);
    }
}
