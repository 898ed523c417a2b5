/*
 * Runs an exposure, gain and low-light group for a video device or a network camera, as
 * CurrentSource decides at each OnCameraUpdate. The supported flags found while reading the source
 * gate both the enabled states and the handlers that write. A device's exposure is an exponent
 * used directly as slider position, whereas a network camera's microseconds go through the
 * exposure scale. Changes made by the source come back by two ways: a one-second timer polls a
 * device, and OnNetParam receives a network camera's notices.
 */
#include "camera/ui/camera_exposure_uvc_dlg.h"

#include "camera/capture_device.h"
#include "camera/exposure_scale.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cmath>

namespace {

// The timer runs for the group's whole life; Poll returns at once when the source is not a video
// device.
constexpr int kPollMs = 1000;
constexpr int kChipBits = 1 | 2 | 8;
// Activity bits that ask a video device's group to read the device again: the live size changed,
// the capture library's first device dialog closed.
constexpr std::uint32_t kRereadBits = 2 | 32;

} // namespace

CCameraExposureUvcDlg::CCameraExposureUvcDlg(const CameraContext& context)
    : CCameraBaseDlg(context), auto_(MakeDialogControl<QCheckBox>(this, 1129, {8, 4, 150, 20})),
      lowLight_(MakeDialogControl<QCheckBox>(this, 1411, {8, 26, 180, 20})),
      exposure_(MakeDialogSlider(this, 1137, {8, 70, 204, 20})),
      time_(MakeDialogControl<QLabel>(this, 1144, {142, 52, 70, 18})),
      gain_(MakeDialogSlider(this, 1142, {8, 114, 204, 20})),
      gainValue_(MakeDialogControl<QLabel>(this, 1157, {176, 96, 36, 18})),
      defaults_(MakeDialogControl<QPushButton>(this, 1316, {70, 140, 80, 24})), poll_(new QTimer(this)) {
    resize(220, 170);
    setFixedHeight(170);
    // Captions above the sliders, values at their right, as in the native group.
    MakeCaption(this, QStringLiteral("Exposure Time:"), exposure_, {8, 52, 110, 18});
    MakeCaption(this, QStringLiteral("Gain:"), gain_, {8, 96, 140, 18});
    auto_->setText(QStringLiteral("Auto Exposure"));
    lowLight_->setText(QStringLiteral("Low Light Compensation"));
    defaults_->setText(QStringLiteral("Defaults"));
    time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gainValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddAnchors({{1316, Anchor::Center},
                {1144, Anchor::Right},
                {1157, Anchor::Right},
                {1137, Anchor::Stretch},
                {1142, Anchor::Stretch}});
    connect(auto_, &QCheckBox::clicked, this, &CCameraExposureUvcDlg::OnAutoClicked);
    connect(lowLight_, &QCheckBox::clicked, this, &CCameraExposureUvcDlg::OnLowLightClicked);
    connect(defaults_, &QPushButton::clicked, this, &CCameraExposureUvcDlg::OnDefaults);
    connect(exposure_, &QSlider::valueChanged, this, &CCameraExposureUvcDlg::OnExposureMoved);
    connect(gain_, &QSlider::valueChanged, this, &CCameraExposureUvcDlg::OnGainMoved);
    connect(exposure_, &QSlider::sliderReleased, this, [this] { OnReleased(true); });
    connect(gain_, &QSlider::sliderReleased, this, [this] { OnReleased(false); });
    connect(poll_, &QTimer::timeout, this, &CCameraExposureUvcDlg::Poll);
    // With the supported flags cleared, EnableByState starts the group with its check boxes,
    // sliders and Defaults disabled until OnCameraUpdate finds a source.
    Clear();
    EnableByState();
    poll_->start(kPollMs);
}

CCameraExposureUvcDlg::Source CCameraExposureUvcDlg::CurrentSource() const {
    return UvcSourceOf(context(), kChipBits);
}

// Looked up anew at each call, so no pointer is kept across a change of device. The result is null
// unless source_ is Device: a caller must test source_ first, or the pointer as Poll does.
VideoDeviceControls* CCameraExposureUvcDlg::Controls() const {
    return source_ == Source::Device ? CaptureDevice(context().capture).Controls() : nullptr;
}

// Clearing the supported flags also silences the slider handlers, which return early without them.
// The controls themselves are not touched, so a caller has to finish with EnableByState, directly
// or through ShowAll.
void CCameraExposureUvcDlg::Clear() {
    minGain_ = maxGain_ = defGain_ = 0;
    minExposure_ = maxExposure_ = defExposure_ = exposureValue_ = 0;
    exposureSupported_ = gainSupported_ = lowLightSupported_ = false;
    draggingExposure_ = draggingGain_ = false;
}

void CCameraExposureUvcDlg::OnCameraUpdate() {
    // The limits and flags of the former source must go first, because the read methods set just
    // what the new source supports and would leave the rest standing.
    Clear();
    source_ = CurrentSource();
    if (source_ == Source::Device)
        ReadDevice();
    else if (source_ == Source::Network)
        ReadNetwork();
    else {
        auto_->setChecked(false);
        lowLight_->setChecked(false);
        EnableByState();
    }
}

void CCameraExposureUvcDlg::ReadDevice() {
    VideoDeviceControls* c = Controls();
    bool autoOn = false, lowLight = false;
    VideoControlRange range;
    // Exposure counts only when the device can switch between automatic and manual.
    if (c->CameraControlRange(CameraControlId::Exposure, &range) >= 0 &&
        (range.capabilities & VideoControlFlag::Auto) && (range.capabilities & VideoControlFlag::Manual)) {
        minExposure_ = range.minimum;
        maxExposure_ = range.maximum;
        defExposure_ = range.defaultValue;
        exposureSupported_ = true;
        int value = 0, flags = 0;
        // If this read fails, the exposure still counts as supported, with the value 0 left by
        // Clear and auto exposure taken as off.
        if (c->GetCameraControl(CameraControlId::Exposure, &value, &flags) >= 0) {
            exposureValue_ = value;
            autoOn = (flags & VideoControlFlag::Auto) != 0;
        }
    }
    // Gain needs no more than a readable range; unlike exposure, it is not asked for both modes.
    if (c->VideoAmpRange(VideoAmpId::Gain, &range) >= 0) {
        minGain_ = range.minimum;
        maxGain_ = range.maximum;
        defGain_ = range.defaultValue;
        gainSupported_ = true;
    }
    if (c->CameraControlRange(CameraControlId::AutoExposurePriority, &range) >= 0) {
        lowLightSupported_ = true;
        int value = 0, flags = 0;
        if (c->GetCameraControl(CameraControlId::AutoExposurePriority, &value, &flags) >= 0)
            lowLight = value != 0;
    }
    // The range precedes the value, which the slider would otherwise clamp to the old limits.
    // Quiet setting matters here: a signal would reach OnExposureMoved and switch the device to
    // manual exposure.
    SetSliderRangeQuietly(exposure_, minExposure_, maxExposure_);
    SetSliderQuietly(exposure_, exposureValue_);
    SetSliderRangeQuietly(gain_, minGain_, maxGain_);
    int gain = 0, flags = 0;
    // After a failed read the slider keeps the value its new range allows, and ShowAll takes the
    // gain text from there.
    if (gainSupported_ && c->GetVideoAmp(VideoAmpId::Gain, &gain, &flags) >= 0)
        SetSliderQuietly(gain_, gain);
    ShowAll(autoOn, lowLight);
}

void CCameraExposureUvcDlg::ReadNetwork() {
    OrvipanCamera* camera = context().network;
    const NetCameraDevice& device = context().networkDevice;
    bool autoOn = false, lowLight = false;
    int value = 0;
    // The auto exposure state is read within this branch, so a camera without the exposure time
    // parameter is shown with it off, and its check box is disabled.
    if (const NetCameraDevice::Param p = device.ParamEntry(NetParam::ExposureTime); p.available) {
        minExposure_ = p.minimum;
        maxExposure_ = p.maximum;
        defExposure_ = p.defaultValue;
        exposureSupported_ = true;
        if (Orvipan_get_Para(camera, NetParam::ExposureTime, &value) >= 0)
            exposureValue_ = value;
        if (Orvipan_get_Para(camera, NetParam::AutoExposure, &value) >= 0)
            autoOn = value != 0;
    }
    if (const NetCameraDevice::Param p = device.ParamEntry(NetParam::Gain); p.available) {
        minGain_ = p.minimum;
        maxGain_ = p.maximum;
        defGain_ = p.defaultValue;
        gainSupported_ = true;
    }
    if (device.ParamEntry(NetParam::AutoExposurePriority).available) {
        lowLightSupported_ = true;
        if (Orvipan_get_Para(camera, NetParam::AutoExposurePriority, &value) >= 0)
            lowLight = value != 0;
    }
    // Slider positions are on the exposure scale, so both the range and the position are converted
    // from microseconds with the same pair of limits.
    const ExposureSliderRange range =
        ExposureSlider(std::uint32_t(minExposure_), std::uint32_t(maxExposure_));
    SetSliderRangeQuietly(exposure_, int(range.minimum), int(range.maximum));
    SetSliderQuietly(exposure_,
                     int(ExposureToSlider(std::uint32_t(exposureValue_), std::uint32_t(minExposure_),
                                          std::uint32_t(maxExposure_))));
    SetSliderRangeQuietly(gain_, minGain_, maxGain_);
    if (gainSupported_ && Orvipan_get_Para(camera, NetParam::Gain, &value) >= 0)
        SetSliderQuietly(gain_, value);
    ShowAll(autoOn, lowLight);
}

void CCameraExposureUvcDlg::ShowAll(bool autoOn, bool lowLight) {
    ShowExposureText();
    ShowGain(gain_->value());
    auto_->setChecked(autoOn);
    lowLight_->setChecked(lowLight);
    // Last, because it reads the auto exposure box set just above. Setting the boxes from code
    // does not emit clicked, so nothing goes back to the source.
    EnableByState();
}

void CCameraExposureUvcDlg::EnableByState() {
    const bool autoOn = auto_->isChecked();
    auto_->setEnabled(exposureSupported_);
    // Low-light compensation can be changed just while auto exposure is on, the exposure slider
    // just while it is off. Gain stays free in both cases.
    lowLight_->setEnabled(lowLightSupported_ && autoOn);
    exposure_->setEnabled(exposureSupported_ && !autoOn);
    gain_->setEnabled(gainSupported_);
    defaults_->setEnabled(exposureSupported_ || gainSupported_);
}

// A device's exposure is a power of two of seconds; a network camera's counts microseconds.
void CCameraExposureUvcDlg::ShowExposureText() {
    // A device value of -5 means 2^-5 = 0.03125 seconds and gives 31.250ms; a network camera
    // reaches the same text with 31250 microseconds.
    const double ms =
        source_ == Source::Network ? exposureValue_ / 1000.0 : std::ldexp(1.0, exposureValue_) * 1000.0;
    time_->setText(QString::asprintf("%.3fms", ms));
}

void CCameraExposureUvcDlg::ShowGain(int gain) {
    gainValue_->setText(QString::number(gain));
}

void CCameraExposureUvcDlg::OnExposureMoved(int position) {
    if (!exposureSupported_)
        return;
    if (source_ == Source::Device) {
        // Stored before the device is written, so the next Poll sees a difference only if the
        // device settled on another value, and then moves the slider there.
        exposureValue_ = position;
        ShowExposureText();
        Controls()->SetCameraControl(CameraControlId::Exposure, position, VideoControlFlag::Manual);
    } else if (source_ == Source::Network) {
        exposureValue_ = int(SliderToExposure(std::uint32_t(position), std::uint32_t(minExposure_),
                                              std::uint32_t(maxExposure_)));
        // Set before the write, so that a change notice that follows does not move the handle
        // during the drag. OnReleased clears it.
        draggingExposure_ = exposure_->isSliderDown();
        Orvipan_put_Para(context().network, NetParam::ExposureTime, exposureValue_);
        ShowExposureText();
    }
}

void CCameraExposureUvcDlg::OnGainMoved(int value) {
    if (!gainSupported_)
        return;
    // Shown before the write and without reading back; for a network camera OnReleased or a notice
    // brings the value it really took.
    ShowGain(value);
    if (source_ == Source::Device) {
        Controls()->SetVideoAmp(VideoAmpId::Gain, value, VideoControlFlag::Manual);
    } else if (source_ == Source::Network) {
        draggingGain_ = gain_->isSliderDown();
        Orvipan_put_Para(context().network, NetParam::Gain, value);
    }
}

// The end of a network camera's drag: its own value is shown again.
void CCameraExposureUvcDlg::OnReleased(bool exposure) {
    (exposure ? draggingExposure_ : draggingGain_) = false;
    // A device needs no read-back here: Poll follows its exposure, and its gain stays as the
    // slider sent it.
    if (source_ != Source::Network)
        return;
    int value = 0;
    if (exposure && Orvipan_get_Para(context().network, NetParam::ExposureTime, &value) >= 0) {
        exposureValue_ = value;
        SetSliderQuietly(exposure_, int(ExposureToSlider(std::uint32_t(value), std::uint32_t(minExposure_),
                                                         std::uint32_t(maxExposure_))));
        ShowExposureText();
    } else if (!exposure && Orvipan_get_Para(context().network, NetParam::Gain, &value) >= 0) {
        SetSliderQuietly(gain_, value);
        ShowGain(value);
    }
}

void CCameraExposureUvcDlg::OnAutoClicked(bool on) {
    if (!exposureSupported_)
        return;
    // The click has already changed the box, so the enabled states can follow it before the source
    // is written.
    EnableByState();
    if (source_ == Source::Device) {
        // The call takes value and mode together, so the default exposure goes along with either
        // mode, and switching to manual starts from it. Text and slider are not set here; Poll
        // picks up the device's value within about a second.
        Controls()->SetCameraControl(CameraControlId::Exposure, defExposure_,
                                     on ? VideoControlFlag::Auto : VideoControlFlag::Manual);
    } else if (source_ == Source::Network) {
        // The time goes out before the mode, so when auto exposure is switched on it is sent ahead
        // of the automatic control.
        Orvipan_put_Para(context().network, NetParam::ExposureTime, defExposure_);
        Orvipan_put_Para(context().network, NetParam::AutoExposure, on ? 1 : 0);
    }
}

void CCameraExposureUvcDlg::OnLowLightClicked(bool on) {
    if (!lowLightSupported_)
        return;
    if (source_ == Source::Device)
        Controls()->SetCameraControl(CameraControlId::AutoExposurePriority, on ? 1 : 0,
                                     VideoControlFlag::Manual);
    else if (source_ == Source::Network)
        Orvipan_put_Para(context().network, NetParam::AutoExposurePriority, on ? 1 : 0);
}

void CCameraExposureUvcDlg::OnDefaults() {
    if (source_ == Source::None)
        return;
    if (exposureSupported_) {
        exposureValue_ = defExposure_;
        if (source_ == Source::Device) {
            // The manual flag also ends the device's auto exposure. The check box is not changed
            // here; the next Poll reads the flag and corrects it along with the enabled states.
            Controls()->SetCameraControl(CameraControlId::Exposure, defExposure_, VideoControlFlag::Manual);
            SetSliderQuietly(exposure_, defExposure_);
        } else {
            // A network camera gets the default time alone, and its auto exposure parameter is
            // left as it is.
            Orvipan_put_Para(context().network, NetParam::ExposureTime, defExposure_);
            SetSliderQuietly(exposure_,
                             int(ExposureToSlider(std::uint32_t(defExposure_), std::uint32_t(minExposure_),
                                                  std::uint32_t(maxExposure_))));
        }
        ShowExposureText();
    }
    if (gainSupported_) {
        if (source_ == Source::Device)
            Controls()->SetVideoAmp(VideoAmpId::Gain, defGain_, VideoControlFlag::Manual);
        else
            Orvipan_put_Para(context().network, NetParam::Gain, defGain_);
        ShowGain(defGain_);
        // Quiet, since the default has just been sent and OnGainMoved would send it again.
        SetSliderQuietly(gain_, defGain_);
    }
}

void CCameraExposureUvcDlg::OnNetParam(int id, long long wide) {
    const int value = int(wide);
    if (source_ != Source::Network)
        return;
    switch (id) {
    case NetParam::ExposureTime:
        // A value that arrives during a drag is dropped; OnReleased reads the current one
        // afterwards.
        if (!draggingExposure_) {
            exposureValue_ = value;
            SetSliderQuietly(exposure_,
                             int(ExposureToSlider(std::uint32_t(value), std::uint32_t(minExposure_),
                                                  std::uint32_t(maxExposure_))));
            ShowExposureText();
        }
        return;
    case NetParam::Gain:
        if (!draggingGain_) {
            SetSliderQuietly(gain_, value);
            ShowGain(value);
        }
        return;
    case NetParam::AutoExposure:
        auto_->setChecked(value != 0);
        // Needed because the exposure slider and the low-light box are enabled according to this
        // state. The low-light case below needs no such call, as no control depends on it.
        EnableByState();
        return;
    case NetParam::AutoExposurePriority:
        lowLight_->setChecked(value != 0);
        return;
    default:
        return;
    }
}

// A video device changes exposure itself under auto exposure and may be switched by its own
// dialogs: follow it.
void CCameraExposureUvcDlg::Poll() {
    VideoDeviceControls* c = Controls();
    // Also the way out for a network camera, which reports its changes through OnNetParam.
    if (!c)
        return;
    int value = 0, flags = 0;
    if (lowLightSupported_ &&
        c->GetCameraControl(CameraControlId::AutoExposurePriority, &value, &flags) >= 0 &&
        lowLight_->isChecked() != (value != 0))
        lowLight_->setChecked(value != 0);
    if (!exposureSupported_ || c->GetCameraControl(CameraControlId::Exposure, &value, &flags) < 0)
        return;
    // Comparing with the last known value avoids redrawing the text and slider when nothing has
    // changed.
    if (value != exposureValue_) {
        exposureValue_ = value;
        ShowExposureText();
        // Must be quiet: the signal would run OnExposureMoved, which writes with the manual flag
        // and would switch off the auto exposure being followed.
        SetSliderQuietly(exposure_, value);
    }
    const bool autoOn = (flags & VideoControlFlag::Auto) != 0;
    if (autoOn != auto_->isChecked()) {
        auto_->setChecked(autoOn);
        EnableByState();
    }
}

void CCameraExposureUvcDlg::OnActivityFlags(bool, std::uint32_t bits) {
    // One matching bit is enough, whether it is being set or cleared. The reread goes through
    // OnCameraUpdate, so ranges and supported flags are renewed along with the values.
    if (source_ == Source::Device && (bits & kRereadBits))
        OnCameraUpdate();
}
