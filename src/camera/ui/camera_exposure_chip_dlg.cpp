/*
 * Runs the exposure group for video devices with one of three bridge chips, each with its own
 * properties, units and ranges. A camera update picks the chip and reads its ranges and values
 * into the controls; after that each handler branches on the remembered chip and writes the user's
 * change to it. Exposure is kept in microseconds whatever the chip's unit, and the slider, the
 * time text and the writes are derived from that one value. A timer brings back what the chip
 * changes under auto exposure. Values that come from the chip are shown with signals blocked, so
 * they are not written back.
 */
#include "camera/ui/camera_exposure_chip_dlg.h"

#include "camera/capture_device.h"
#include "camera/exposure_scale.h"
#include "camera/ui/dialog_controls.h"
#include "camera/ui/exposure_time_entry.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/bridge_chip.h"
#include "sdk/camera/sim_video_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

constexpr int kPollMs = 1000;
// Bits of the context's chipFlags. Level 2 is an extra bit beside the nxp one: flags 2 | 4 = 6
// mean an nxp chip whose auto exposure has a property of its own.
constexpr int kChipFbs = 1, kChipNxp = 2, kChipNxpLevel2 = 4, kChipSam = 8;
// A mask of two activity bits, 34 in all; either one makes OnActivityFlags read the chip again.
constexpr std::uint32_t kRereadBits = 2 | 32;
// Fixed scales of the fbs chip and the sam chip's target.
constexpr int kFbsTargetMax = 19, kFbsTargetDefault = 9, kFbsExposureMaxMs = 999, kFbsExposureDefaultMs = 16,
              kFbsGainMax = 63;
constexpr int kSamTargetMin = 16, kSamTargetMax = 208;

} // namespace

CCameraExposureFbsNxpSamDlg::CCameraExposureFbsNxpSamDlg(const CameraContext& context)
    : CCameraExposureGroupBase(context), poll_(new QTimer(this)) {
    // Placeholder ranges until OnCameraUpdate finds a chip and sets real ones.
    for (QSlider* slider : {target_, exposure_, gain_}) {
        SetSliderRangeQuietly(slider, 0, 0);
        SetSliderQuietly(slider, 0);
    }
    targetValue_->setText(QStringLiteral("0"));
    time_->setText(TimeText());
    gainValue_->setText(QStringLiteral("0"));
    // Connected to clicked, not toggled: setChecked in a refresh does not emit clicked, so showing
    // the chip's state does not write it back.
    connect(auto_, &QCheckBox::clicked, this, &CCameraExposureFbsNxpSamDlg::OnAutoClicked);
    connect(defaults_, &QPushButton::clicked, this, &CCameraExposureFbsNxpSamDlg::OnDefaults);
    connect(time_, &QPushButton::clicked, this, &CCameraExposureFbsNxpSamDlg::OnTimeClicked);
    connect(exposure_, &QSlider::valueChanged, this, &CCameraExposureFbsNxpSamDlg::OnExposureMoved);
    connect(exposure_, &QSlider::sliderReleased, this, &CCameraExposureFbsNxpSamDlg::OnExposureReleased);
    connect(gain_, &QSlider::valueChanged, this, &CCameraExposureFbsNxpSamDlg::OnGainMoved);
    connect(target_, &QSlider::valueChanged, this, &CCameraExposureFbsNxpSamDlg::OnTargetMoved);
    connect(target_, &QSlider::sliderReleased, this, &CCameraExposureFbsNxpSamDlg::OnTargetReleased);
    connect(poll_, &QTimer::timeout, this, &CCameraExposureFbsNxpSamDlg::Poll);
    EnableControls({auto_, target_, exposure_, time_, gain_, defaults_}, false);
    // The timer runs for the dialog's whole life; Poll itself returns early when there is nothing
    // to follow.
    poll_->start(kPollMs);
}

// The first matching bit wins, so flags 1 | 2 = 3 give Fbs, not Nxp. Without a video device or a
// capture handle the answer is None, whatever the flags say.
CCameraExposureFbsNxpSamDlg::Chip CCameraExposureFbsNxpSamDlg::CurrentChip() const {
    const CameraContext& c = context();
    if (c.sourceKind != int(CameraSourceKind::VideoDevice) || !c.capture)
        return Chip::None;
    if (c.chipFlags & kChipFbs)
        return Chip::Fbs;
    if (c.chipFlags & kChipNxp)
        return Chip::Nxp;
    if (c.chipFlags & kChipSam)
        return Chip::Sam;
    return Chip::None;
}

// May give null, so callers test the pointer before using it. The CaptureDevice wrapper is a
// temporary and is gone by the time the pointer is used.
VideoDeviceControls* CCameraExposureFbsNxpSamDlg::Controls() const {
    return CaptureDevice(context().capture).Controls();
}

void CCameraExposureFbsNxpSamDlg::OnCameraUpdate() {
    // The handlers trust chip_ without asking the context again, so it must be renewed here before
    // anything is read.
    chip_ = CurrentChip();
    if (chip_ == Chip::None) {
        EnableControls({auto_, target_, exposure_, time_, gain_, defaults_}, false);
        return;
    }
    if (chip_ == Chip::Fbs)
        RefreshFbs();
    else
        RefreshNxpSam();
}

// The ranges are the fixed constants, not asked of the chip. The slider counts whole milliseconds,
// 1 to 999, so no scale conversion is needed.
void CCameraExposureFbsNxpSamDlg::RefreshFbs() {
    const CaptureDevice device(context().capture);
    SetSliderRangeQuietly(target_, 0, kFbsTargetMax);
    SetSliderRangeQuietly(exposure_, 1, kFbsExposureMaxMs);
    SetSliderRangeQuietly(gain_, 0, kFbsGainMax);
    int autoOn = 0, ms = 0, gain = 0, target = kFbsTargetDefault;
    if (device.GetFbs(FbsProperty::AutoExposure, &autoOn) < 0)
        autoOn = 0;
    // A failed read keeps the exposure known so far, while auto falls back to off and the target
    // to 9.
    if (device.GetFbs(FbsProperty::ExposureMs, &ms) >= 0)
        exposureUs_ = unsigned(ms) * 1000u;
    device.GetFbs(FbsProperty::Gain, &gain);
    if (device.GetFbs(FbsProperty::Target, &target) < 0)
        target = kFbsTargetDefault;
    // The bounds are in microseconds, 1000 to 999000, because OnTimeClicked divides them by 1000
    // to get the limits for the typed time.
    minExposureUs_ = 1000;
    maxExposureUs_ = kFbsExposureMaxMs * 1000u;
    defExposureUs_ = kFbsExposureDefaultMs * 1000u;
    SetSliderQuietly(exposure_, ExposureSliderPosition());
    ShowAfterRefresh(autoOn != 0, gain, target);
}

// Bounds come first, then the slider range made from them, then the current values.
// ExposureSliderPosition uses the bounds too, so it must not run earlier.
void CCameraExposureFbsNxpSamDlg::RefreshNxpSam() {
    const CaptureDevice device(context().capture);
    const bool nxp = chip_ == Chip::Nxp;
    int lo = 0, hi = 0, def = 0;
    if ((nxp ? device.RangeNxp(NxpProperty::ExposureMs, &lo, &hi, &def)
             : device.RangeSam(SamProperty::ExposureUs, &lo, &hi, &def)) >= 0) {
        // Nxp reports milliseconds and sam microseconds. An nxp range of 1 to 500 is thus stored
        // as 1000 to 500000. If the range cannot be read, the former bounds stay.
        const unsigned scale = nxp ? 1000u : 1u;
        minExposureUs_ = unsigned(lo) * scale;
        maxExposureUs_ = unsigned(hi) * scale;
        defExposureUs_ = unsigned(def) * scale;
    }
    VideoControlRange gainRange;
    if (nxp) {
        // The nxp gain goes through the driver's amplifier control, unlike its target and
        // exposure, which are chip properties.
        if (VideoDeviceControls* c = Controls(); c && c->VideoAmpRange(VideoAmpId::Gain, &gainRange) >= 0)
            SetSliderRangeQuietly(gain_, gainRange.minimum, gainRange.maximum);
        if (device.RangeNxp(NxpProperty::Target, &lo, &hi, &def) >= 0)
            SetSliderRangeQuietly(target_, lo, hi);
    } else {
        if (device.RangeSam(SamProperty::Gain, &lo, &hi, &def) >= 0)
            SetSliderRangeQuietly(gain_, lo, hi);
        SetSliderRangeQuietly(target_, kSamTargetMin, kSamTargetMax);
    }
    const ExposureSliderRange range = ExposureSlider(minExposureUs_, maxExposureUs_);
    SetSliderRangeQuietly(exposure_, int(range.minimum), int(range.maximum));

    int autoOn = 0, flags = 0, value = 0;
    // A level-2 nxp chip tells its auto state through its own property. Otherwise the driver's
    // exposure control is asked, and the answer is in the flags, not in the value.
    if (nxp && (context().chipFlags & kChipNxpLevel2)) {
        device.GetNxp(NxpProperty::AutoExposure, &autoOn);
    } else if (VideoDeviceControls* c = Controls();
               c && c->GetCameraControl(CameraControlId::Exposure, &value, &flags) >= 0) {
        autoOn = (flags & VideoControlFlag::Auto) ? 1 : 0;
    }
    if (const int us = ReadExposureUs(); us >= 0)
        exposureUs_ = unsigned(us);
    int gain = 0, target = 0;
    ReadGain(&gain);
    if (nxp)
        device.GetNxp(NxpProperty::Target, &target);
    else
        device.GetSam(SamProperty::Target, &target);
    SetSliderQuietly(exposure_, ExposureSliderPosition());
    ShowAfterRefresh(autoOn != 0, gain, target);
}

void CCameraExposureFbsNxpSamDlg::ShowAfterRefresh(bool autoOn, int gain, int target) {
    time_->setText(TimeText());
    SetSliderQuietly(gain_, gain);
    gainValue_->setText(QString::number(gain));
    auto_->setChecked(autoOn);
    SetSliderQuietly(target_, target);
    targetValue_->setText(QString::number(target));
    // These two work in either mode once a chip is found; EnableByAuto decides about the rest.
    EnableControls({auto_, defaults_}, true);
    EnableByAuto(autoOn);
}

// The target can be set only under auto exposure; exposure, gain and the typed time only without
// it.
void CCameraExposureFbsNxpSamDlg::EnableByAuto(bool autoOn) {
    EnableControls({exposure_, gain_, time_}, !autoOn);
    target_->setEnabled(autoOn);
}

// sam: "1.5ms", "20ms" (microseconds kept); fbs and nxp: whole milliseconds.
QString CCameraExposureFbsNxpSamDlg::TimeText() const {
    const unsigned ms = exposureUs_ / 1000, rest = exposureUs_ % 1000;
    // Leaving on a zero rest also keeps the loop below from stripping the fraction to nothing.
    if (chip_ != Chip::Sam || rest == 0)
        return QStringLiteral("%1ms").arg(ms);
    // The padding to three digits keeps the place value: 1050 microseconds give ms 1 and rest 50,
    // "050" is cut to "05", and the text is "1.05ms".
    QString fraction = QString::asprintf("%03u", rest);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return QStringLiteral("%1.%2ms").arg(ms).arg(fraction);
}

// For fbs the position is the time in milliseconds, so 16000 microseconds stand at 16. The other
// chips use the shared exposure scale between the current bounds, which must match the range set
// on the slider.
int CCameraExposureFbsNxpSamDlg::ExposureSliderPosition() const {
    if (chip_ == Chip::Fbs)
        return int(exposureUs_ / 1000);
    return int(ExposureToSlider(exposureUs_, minExposureUs_, maxExposureUs_));
}

// Gives microseconds for every chip, or -1 when the read fails or there is no chip. An fbs or nxp
// answer of 20 becomes 20000.
int CCameraExposureFbsNxpSamDlg::ReadExposureUs() const {
    const CaptureDevice device(context().capture);
    int value = 0;
    switch (chip_) {
    case Chip::Fbs:
        return device.GetFbs(FbsProperty::ExposureMs, &value) >= 0 ? value * 1000 : -1;
    case Chip::Nxp:
        return device.GetNxp(NxpProperty::ExposureMs, &value) >= 0 ? value * 1000 : -1;
    case Chip::Sam:
        return device.GetSam(SamProperty::ExposureUs, &value) >= 0 ? value : -1;
    case Chip::None:
        break;
    }
    return -1;
}

// The status is negative on failure, and callers that care must test it. The flags that come with
// the nxp value are dropped.
int CCameraExposureFbsNxpSamDlg::ReadGain(int* gain) const {
    const CaptureDevice device(context().capture);
    int flags = 0;
    switch (chip_) {
    case Chip::Fbs:
        return device.GetFbs(FbsProperty::Gain, gain);
    case Chip::Sam:
        return device.GetSam(SamProperty::Gain, gain);
    case Chip::Nxp:
        if (VideoDeviceControls* c = Controls())
            return c->GetVideoAmp(VideoAmpId::Gain, gain, &flags);
        return -1;
    case Chip::None:
        break;
    }
    return -1;
}

// The flags, manual or auto, matter to nxp alone; the other two chips take the bare gain.
void CCameraExposureFbsNxpSamDlg::WriteGain(int gain, int flags) {
    const CaptureDevice device(context().capture);
    switch (chip_) {
    case Chip::Fbs:
        device.PutFbs(FbsProperty::Gain, gain);
        return;
    case Chip::Sam:
        device.PutSam(SamProperty::Gain, gain);
        return;
    case Chip::Nxp:
        if (VideoDeviceControls* c = Controls())
            c->SetVideoAmp(VideoAmpId::Gain, gain, flags);
        return;
    case Chip::None:
        return;
    }
}

// Stores the new time before writing it, since both the text and the release handler work from
// exposureUs_.
void CCameraExposureFbsNxpSamDlg::OnExposureMoved(int position) {
    const CaptureDevice device(context().capture);
    switch (chip_) {
    case Chip::Fbs:
        exposureUs_ = unsigned(position) * 1000u;
        device.PutFbs(FbsProperty::ExposureMs, position);
        break;
    case Chip::Nxp: {
        // Cut to whole milliseconds so that the stored time equals what is sent: 12345
        // microseconds become 12 ms and are kept as 12000.
        const unsigned ms = SliderToExposure(unsigned(position), minExposureUs_, maxExposureUs_) / 1000u;
        exposureUs_ = ms * 1000u;
        // While the slider is dragged the chip is told to apply at once; the release writes it plainly.
        const int id = exposure_->isSliderDown() ? (NxpProperty::ExposureMs | NxpProperty::Dragging)
                                                 : NxpProperty::ExposureMs;
        device.PutNxp(id, int(ms));
        break;
    }
    case Chip::Sam:
        exposureUs_ = SliderToExposure(unsigned(position), minExposureUs_, maxExposureUs_);
        device.PutSam(SamProperty::ExposureUs, int(exposureUs_));
        break;
    case Chip::None:
        return;
    }
    time_->setText(TimeText());
}

// Sends the time stored by the last move, without converting the slider position again. Fbs has no
// branch because each move already wrote its final form.
void CCameraExposureFbsNxpSamDlg::OnExposureReleased() {
    if (chip_ == Chip::Nxp)
        CaptureDevice(context().capture).PutNxp(NxpProperty::ExposureMs, int(exposureUs_ / 1000u));
    else if (chip_ == Chip::Sam)
        CaptureDevice(context().capture).PutSam(SamProperty::ExposureUs, int(exposureUs_));
}

void CCameraExposureFbsNxpSamDlg::OnGainMoved(int value) {
    if (chip_ == Chip::None)
        return;
    gainValue_->setText(QString::number(value));
    // Reached when the user moves the slider, which is enabled only with auto off, hence the
    // manual flag.
    WriteGain(value, VideoControlFlag::Manual);
}

void CCameraExposureFbsNxpSamDlg::OnTargetMoved(int value) {
    const CaptureDevice device(context().capture);
    if (chip_ == Chip::None)
        return;
    targetValue_->setText(QString::number(value));
    // The last branch is nxp, as None has already returned. Its writes carry the Dragging bit
    // while the slider is held, and OnTargetReleased follows with one without it.
    if (chip_ == Chip::Fbs)
        device.PutFbs(FbsProperty::Target, value);
    else if (chip_ == Chip::Sam)
        device.PutSam(SamProperty::Target, value);
    else
        device.PutNxp(target_->isSliderDown() ? (NxpProperty::Target | NxpProperty::Dragging)
                                              : NxpProperty::Target,
                      value);
}

void CCameraExposureFbsNxpSamDlg::OnTargetReleased() {
    if (chip_ == Chip::Nxp)
        CaptureDevice(context().capture).PutNxp(NxpProperty::Target, target_->value());
    else if (chip_ == Chip::Sam)
        CaptureDevice(context().capture).PutSam(SamProperty::Target, target_->value());
}

void CCameraExposureFbsNxpSamDlg::OnAutoClicked(bool on) {
    const CaptureDevice device(context().capture);
    // The controls switch at once, without waiting for the chip's answer.
    EnableByAuto(on);
    switch (chip_) {
    case Chip::Fbs:
        device.PutFbs(FbsProperty::AutoExposure, on ? 1 : 0);
        return;
    case Chip::Sam:
        device.PutSam(SamProperty::AutoExposure, on ? 1 : 0);
        return;
    case Chip::Nxp:
        // Must make the same choice as RefreshNxpSam, or an nxp chip's auto state would be written
        // in one place and read from another.
        if (context().chipFlags & kChipNxpLevel2) {
            device.PutNxp(NxpProperty::AutoExposure, on ? 1 : 0);
        } else if (VideoDeviceControls* c = Controls()) {
            // The driver switches the chip's auto exposure; the exposure it keeps is the current one.
            c->SetCameraControl(CameraControlId::Exposure, MicrosecondsToExposureLog2(exposureUs_),
                                on ? VideoControlFlag::Auto : VideoControlFlag::Manual);
        }
        return;
    case Chip::None:
        return;
    }
}

// The typed time goes to the chip in its own unit: microseconds for sam, whole milliseconds else.
void CCameraExposureFbsNxpSamDlg::OnTimeClicked() {
    const CaptureDevice device(context().capture);
    switch (chip_) {
    case Chip::Sam:
        // An empty result leaves through the return below, with the time, the chip and the
        // controls untouched.
        if (const auto us = AskSamExposureTime(this, minExposureUs_, maxExposureUs_, exposureUs_)) {
            exposureUs_ = *us;
            device.PutSam(SamProperty::ExposureUs, int(exposureUs_));
            break;
        }
        return;
    case Chip::Fbs:
    case Chip::Nxp:
        // Limits and current value are passed in milliseconds; for fbs that is 1 to 999.
        if (const auto ms = AskWholeMilliseconds(this, minExposureUs_ / 1000u, maxExposureUs_ / 1000u,
                                                 exposureUs_ / 1000u)) {
            exposureUs_ = *ms * 1000u;
            if (chip_ == Chip::Fbs)
                device.PutFbs(FbsProperty::ExposureMs, int(*ms));
            else
                device.PutNxp(NxpProperty::ExposureMs, int(*ms));
            break;
        }
        return;
    case Chip::None:
        return;
    }
    // Moved quietly because OnExposureMoved would replace the typed time with one converted back
    // from the slider position, and write it again.
    SetSliderQuietly(exposure_, ExposureSliderPosition());
    time_->setText(TimeText());
}

// Writes the default target, exposure and gain to the chip and then shows them. The auto check box
// and the chip's auto mode are not switched for fbs and sam, and nxp gets its gain with the mode
// the box shows.
void CCameraExposureFbsNxpSamDlg::OnDefaults() {
    const CaptureDevice device(context().capture);
    int target = 0, gain = 0, lo = 0, hi = 0;
    switch (chip_) {
    case Chip::Fbs:
        target = kFbsTargetDefault;
        device.PutFbs(FbsProperty::Target, target);
        exposureUs_ = kFbsExposureDefaultMs * 1000u;
        device.PutFbs(FbsProperty::ExposureMs, kFbsExposureDefaultMs);
        device.PutFbs(FbsProperty::Gain, gain);
        break;
    case Chip::Nxp:
    case Chip::Sam: {
        if (chip_ == Chip::Nxp) {
            // The chip's default target arrives through the last pointer; lo and hi are not used
            // here.
            device.RangeNxp(NxpProperty::Target, &lo, &hi, &target);
            device.PutNxp(NxpProperty::Target, target);
            device.PutNxp(NxpProperty::ExposureMs, int(defExposureUs_ / 1000u));
            VideoControlRange range;
            if (VideoDeviceControls* c = Controls(); c && c->VideoAmpRange(VideoAmpId::Gain, &range) >= 0) {
                gain = range.defaultValue;
                WriteGain(gain, auto_->isChecked() ? VideoControlFlag::Auto : VideoControlFlag::Manual);
            }
        } else {
            // The lower limit, 16, stands in when the chip does not report a default.
            target = kSamTargetMin;
            int def = 0;
            if (device.RangeSam(SamProperty::Target, &lo, &hi, &def) >= 0)
                target = def;
            device.PutSam(SamProperty::Target, target);
            device.PutSam(SamProperty::ExposureUs, int(defExposureUs_));
            device.RangeSam(SamProperty::Gain, &lo, &hi, &gain);
            device.PutSam(SamProperty::Gain, gain);
        }
        // The default read by the last refresh, in microseconds for both chips.
        exposureUs_ = defExposureUs_;
        break;
    }
    case Chip::None:
        return;
    }
    // All three values have been written above, so the sliders follow without signals.
    SetSliderQuietly(target_, target);
    targetValue_->setText(QString::number(target));
    SetSliderQuietly(exposure_, ExposureSliderPosition());
    time_->setText(TimeText());
    // The gain slider shows the gain written, for every chip.
    SetSliderQuietly(gain_, gain);
    gainValue_->setText(QString::number(gain));
}

// Under auto exposure the chip moves exposure and gain itself.
void CCameraExposureFbsNxpSamDlg::Poll() {
    // With auto off the values change through this dialog's own handlers, so there is nothing to
    // fetch.
    if (chip_ == Chip::None || !auto_->isChecked())
        return;
    // The sign is tested before the cast: a failed read's -1 would turn into a huge unsigned
    // number and look like a new exposure.
    if (const int us = ReadExposureUs(); us >= 0 && unsigned(us) != exposureUs_) {
        exposureUs_ = unsigned(us);
        SetSliderQuietly(exposure_, ExposureSliderPosition());
        time_->setText(TimeText());
    }
    int gain = 0;
    if (ReadGain(&gain) >= 0 && gain != gain_->value()) {
        SetSliderQuietly(gain_, gain);
        gainValue_->setText(QString::number(gain));
    }
}

// Whether the bits were set or cleared makes no difference. With bits 32 the mask 34 matches and
// everything is read again; bits 4 are ignored. Without a chip nothing happens, and a new one is
// picked up by OnCameraUpdate.
void CCameraExposureFbsNxpSamDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (chip_ != Chip::None && (bits & kRereadBits))
        OnCameraUpdate();
}
