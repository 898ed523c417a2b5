/*
 * Shows the white-balance gains and mode of a bridge chip and writes the user's changes back.
 * OnCameraUpdate is the entry point: it picks the chip from the context, loads ranges, mode and
 * gains, and enables the controls. The handlers then choose their device call by the chip stored
 * there. gains_ holds the last known value of each channel, with or without a slider, and both the
 * packed nxp write and the comparison in Poll depend on it.
 */
#include "camera/ui/camera_wb_chip_dlg.h"

#include "camera/capture_device.h"
#include "camera/ui/camera_pane_areas.h"
#include "camera/ui/dialog_radio_row.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/bridge_chip.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

// Bit masks for the context's chipFlags, so one value can carry several. With flags 3 the fbs and
// nxp dialog picks fbs, because it tests that bit first.
constexpr int kChipFbs = 1, kChipNxp = 2, kChipSam = 8;
// The three tables are indexed by Channel and must stay in the order red, green, blue.
constexpr int kSliders[3] = {1451, 1452, 1453};
constexpr int kTexts[3] = {1454, 1455, 1456};
constexpr const char* kCaptions[3] = {"Red:", "Green:", "Blue:"};
constexpr int kOnePushId = 1158, kDefaultsId = 1460;
constexpr int kGlobalAutoId = 1162, kManualId = 1461, kRoiId = 1463;
constexpr int kPollMs = 1000;
// Outside the three radio modes 0 to 2. If it is read back later, OnCameraUpdate shows it as ROI.
constexpr int kSamOnePush = 3;

int ModeProperty(CCameraWBChipGroup::Chip chip) {
    using C = CCameraWBChipGroup::Chip;
    // None also ends at the sam property, so the result counts only for a served chip. WriteMode
    // may ask with None but then writes nothing.
    return chip == C::Fbs ? FbsProperty::WbMode : chip == C::Nxp ? NxpProperty::WbMode : SamProperty::WbMode;
}

} // namespace

// The controls start disabled and the sliders empty, because CurrentChip is pure virtual here and
// cannot be asked during construction; OnCameraUpdate does it later. Without `green` that slider
// and its text stay null, hence the null tests in the other methods.
CCameraWBChipGroup::CCameraWBChipGroup(const CameraContext& context, bool green)
    : CCameraBaseDlg(context), poll_(new QTimer(this)) {
    int y = 4;
    for (Channel channel : {Red, Green, Blue}) {
        // Skipping before y advances leaves no gap: blue then sits at 30 instead of 56.
        if (channel == Green && !green)
            continue;
        QSlider* slider = MakeDialogSlider(this, kSliders[channel], {60, y, 118, 20});
        MakeCaption(this, QString::fromLatin1(kCaptions[channel]), slider, {6, y, 52, 20});
        QLabel* text = MakeDialogControl<QLabel>(this, kTexts[channel], {180, y, 34, 20});
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setText(QStringLiteral("0"));
        SetSliderRangeQuietly(slider, 0, 0);
        sliders_[channel] = slider;
        texts_[channel] = text;
        AddAnchors({{kSliders[channel], Anchor::Stretch}, {kTexts[channel], Anchor::Right}});
        connect(slider, &QSlider::valueChanged, this,
                [this, channel](int value) { OnMoved(channel, value); });
        connect(slider, &QSlider::sliderReleased, this, &CCameraWBChipGroup::OnReleased);
        y += 26;
    }
    // Radio order: the mode numbers' order (Manual 0, Global Auto 1, ROI 2).
    modes_ = MakeRadioRow(
        this,
        {{kManualId, QStringLiteral("Manual")},
         {kGlobalAutoId, QStringLiteral("Global Auto")},
         {kRoiId, QStringLiteral("ROI")}},
        6, y, 96, [this](int mode) { WriteMode(mode); }, 2);
    y += 50;
    onePush_ = MakeDialogControl<QPushButton>(this, kOnePushId, {6, y, 100, 24});
    onePush_->setText(QStringLiteral("White Balance"));
    defaultsButton_ = MakeDialogControl<QPushButton>(this, kDefaultsId, {112, y, 100, 24});
    defaultsButton_->setText(QStringLiteral("Defaults"));
    AddAnchors({{kOnePushId, Anchor::LeftHalf}, {kDefaultsId, Anchor::RightHalf}});
    // The height follows the rows built: 136 with two sliders, 162 with three.
    resize(220, y + 30);
    setFixedHeight(y + 30);
    connect(onePush_, &QPushButton::clicked, this, &CCameraWBChipGroup::OnOnePush);
    connect(defaultsButton_, &QPushButton::clicked, this, &CCameraWBChipGroup::OnDefaults);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &CCameraWBChipGroup::Poll);
    EnableRadios(modes_, false);
    EnableControls({onePush_, defaultsButton_}, false);
    for (QSlider* slider : sliders_)
        if (slider)
            slider->setEnabled(false);
}

CCameraWBChipGroup::Chip CCameraWBFbsNxpDlg::CurrentChip() const {
    const CameraContext& c = context();
    // The flags count only for a video device that has a capture object, since ReadGains and the
    // writes go through it.
    if (c.sourceKind != int(CameraSourceKind::VideoDevice) || !c.capture)
        return Chip::None;
    return c.chipFlags & kChipFbs ? Chip::Fbs : c.chipFlags & kChipNxp ? Chip::Nxp : Chip::None;
}

CCameraWBChipGroup::Chip CCameraWBSamDlg::CurrentChip() const {
    const CameraContext& c = context();
    const bool sam =
        c.sourceKind == int(CameraSourceKind::VideoDevice) && c.capture && (c.chipFlags & kChipSam);
    return sam ? Chip::Sam : Chip::None;
}

// A failed read can leave some channels already overwritten, so callers pass a copy of gains_ and
// use it only on true. Starting from that copy also keeps green at its old value on the fbs and
// nxp chips, which do not fill it.
bool CCameraWBChipGroup::ReadGains(std::array<int, 3>* gains) const {
    const CaptureDevice device(context().capture);
    switch (chip_) {
    case Chip::Fbs:
        return device.GetFbs(FbsProperty::WbRed, &(*gains)[Red]) >= 0 &&
               device.GetFbs(FbsProperty::WbBlue, &(*gains)[Blue]) >= 0;
    case Chip::Nxp: {
        // Red is the low byte and blue the next one: 0x2010 gives red 16 and blue 32.
        int packed = 0;
        if (device.GetNxp(NxpProperty::WbGains, &packed) < 0)
            return false;
        (*gains)[Red] = packed & 0xFF;
        (*gains)[Blue] = (packed >> 8) & 0xFF;
        return true;
    }
    case Chip::Sam:
        return device.GetSam(SamProperty::WbRed, &(*gains)[Red]) >= 0 &&
               device.GetSam(SamProperty::WbGreen, &(*gains)[Green]) >= 0 &&
               device.GetSam(SamProperty::WbBlue, &(*gains)[Blue]) >= 0;
    case Chip::None:
        break;
    }
    return false;
}

// Sets the slider limits and defaults_ for the current chip, so chip_ must be set first. If the
// nxp range query fails, the sliders get the range 0 to 0 and defaults_ keeps its earlier content.
void CCameraWBChipGroup::ReadRanges() {
    std::array<int, 3> minimum{}, maximum{};
    switch (chip_) {
    case Chip::Fbs:
        maximum = {63, 0, 63};
        defaults_ = {18, 0, 20};
        break;
    case Chip::Nxp: {
        int low = 0, high = 0, preset = 0;
        // Each of the three results is packed like the gains: a high of 0x3F7F allows red up to
        // 127 and blue up to 63.
        if (CaptureDevice(context().capture).RangeNxp(NxpProperty::WbGains, &low, &high, &preset) >= 0) {
            minimum = {low & 0xFF, 0, (low >> 8) & 0xFF};
            maximum = {high & 0xFF, 0, (high >> 8) & 0xFF};
            defaults_ = {preset & 0xFF, 0, (preset >> 8) & 0xFF};
        }
        break;
    }
    case Chip::Sam:
        maximum = {255, 255, 255};
        defaults_ = {128, 64, 128};
        break;
    case Chip::None:
        break;
    }
    for (Channel channel : {Red, Green, Blue})
        if (sliders_[channel])
            SetSliderRangeQuietly(sliders_[channel], minimum[channel], maximum[channel]);
}

void CCameraWBChipGroup::ShowGain(Channel channel, int value) {
    // Stored before the null test, so that a channel without a slider still has its current value
    // here.
    gains_[channel] = value;
    if (!sliders_[channel])
        return;
    // A plain setValue would emit valueChanged and so write the shown value to the chip through
    // OnMoved.
    SetSliderQuietly(sliders_[channel], value);
    texts_[channel]->setText(QString::number(value));
}

void CCameraWBChipGroup::OnCameraUpdate() {
    chip_ = CurrentChip();
    // Stopped before the early return, so that a group without a chip does not go on polling;
    // EnableByMode starts it again where needed.
    poll_->stop();
    const bool served = chip_ != Chip::None;
    EnableRadios(modes_, served);
    defaultsButton_->setEnabled(served);
    if (!served) {
        onePush_->setEnabled(false);
        for (QSlider* slider : sliders_)
            if (slider)
                slider->setEnabled(false);
        return;
    }
    // Ranges come before gains, because a QSlider clamps its value: a gain of 20 set while the
    // range is still 0 to 0 would become 0.
    ReadRanges();
    // The results of the mode reads are not tested; this value stands if the call leaves the
    // variable alone.
    int mode = GlobalAuto;
    const CaptureDevice device(context().capture);
    const int property = ModeProperty(chip_);
    if (chip_ == Chip::Fbs)
        device.GetFbs(property, &mode);
    else if (chip_ == Chip::Nxp)
        device.GetNxp(property, &mode);
    else
        device.GetSam(property, &mode);
    // A number other than 0, 1 or 2 checks ROI, for example the 3 that a sam one push writes.
    CheckRadio(modes_, mode == Roi || mode == Manual || mode == GlobalAuto ? mode : Roi);
    if (std::array<int, 3> gains = gains_; ReadGains(&gains))
        for (Channel channel : {Red, Green, Blue})
            ShowGain(channel, gains[channel]);
    EnableByMode(mode);
    SyncAreaOverlays();
}

// Sliders belong to Manual alone. The poll must be off there, or Poll could replace a gain while
// the user is setting it.
void CCameraWBChipGroup::EnableByMode(int mode) {
    for (QSlider* slider : sliders_)
        if (slider)
            slider->setEnabled(mode == Manual);
    // Tested by exclusion, so that mode 3 of the sam chip counts as ROI here too.
    onePush_->setEnabled(mode != Manual && mode != GlobalAuto);
    // The sam chip reports its gains on its own only in the global automatic mode.
    const bool follows = chip_ == Chip::Sam ? mode == GlobalAuto : mode != Manual;
    // In ROI mode, for example, the fbs and nxp chips are polled and the sam chip is not.
    if (follows)
        poll_->start();
    else
        poll_->stop();
}

void CCameraWBChipGroup::WriteMode(int mode) {
    const CaptureDevice device(context().capture);
    const int property = ModeProperty(chip_);
    if (chip_ == Chip::Fbs)
        device.PutFbs(property, mode);
    else if (chip_ == Chip::Nxp)
        device.PutNxp(property, mode);
    else if (chip_ == Chip::Sam)
        device.PutSam(property, mode);
    EnableByMode(mode);
    SyncAreaOverlays();
}

int CCameraWBChipGroup::PackedNxpGains() const {
    // Reverses the unpacking in ReadGains: red 16 and blue 32 give 0x2010. Both gains must lie
    // within 0 to 255, or they would run into each other's bits.
    return gains_[Blue] << 8 | gains_[Red];
}

void CCameraWBChipGroup::OnMoved(Channel channel, int value) {
    // Must come before the nxp write, which is packed from gains_ and not from `value`.
    gains_[channel] = value;
    texts_[channel]->setText(QString::number(value));
    const CaptureDevice device(context().capture);
    switch (chip_) {
    case Chip::Fbs:
        // Any channel but red means blue here, because the fbs dialog is built without a green
        // slider.
        device.PutFbs(channel == Red ? FbsProperty::WbRed : FbsProperty::WbBlue, value);
        break;
    case Chip::Nxp:
        // The chip applies a value written under the dragging id at once; the release settles it.
        device.PutNxp(NxpProperty::WbGains | NxpProperty::Dragging, PackedNxpGains());
        break;
    case Chip::Sam:
        device.PutSam(channel == Red     ? SamProperty::WbRed
                      : channel == Green ? SamProperty::WbGreen
                                         : SamProperty::WbBlue,
                      value);
        break;
    case Chip::None:
        break;
    }
}

void CCameraWBChipGroup::OnReleased() {
    // The other chips already got the final value from OnMoved under its normal property.
    if (chip_ == Chip::Nxp)
        CaptureDevice(context().capture).PutNxp(NxpProperty::WbGains, PackedNxpGains());
}

void CCameraWBChipGroup::OnOnePush() {
    // modes_ can be indexed by Mode because the radios were created in the order of the mode
    // numbers.
    if (chip_ == Chip::None || !modes_[Roi]->isChecked())
        return;
    const CaptureDevice device(context().capture);
    if (chip_ == Chip::Fbs)
        device.PutFbs(FbsProperty::WbMode, Roi);
    else if (chip_ == Chip::Nxp)
        device.PutNxp(NxpProperty::WbMode, Roi);
    else
        device.PutSam(SamProperty::WbMode, kSamOnePush);
}

void CCameraWBChipGroup::OnDefaults() {
    if (chip_ == Chip::None)
        return;
    // Comes before the writes, because it fills gains_, from which the nxp value is packed. The
    // mode is left as it is.
    for (Channel channel : {Red, Green, Blue})
        ShowGain(channel, defaults_[channel]);
    const CaptureDevice device(context().capture);
    switch (chip_) {
    case Chip::Fbs:
        device.PutFbs(FbsProperty::WbRed, defaults_[Red]);
        device.PutFbs(FbsProperty::WbBlue, defaults_[Blue]);
        break;
    case Chip::Nxp:
        device.PutNxp(NxpProperty::WbGains, PackedNxpGains());
        break;
    case Chip::Sam:
        device.PutSam(SamProperty::WbRed, defaults_[Red]);
        device.PutSam(SamProperty::WbGreen, defaults_[Green]);
        device.PutSam(SamProperty::WbBlue, defaults_[Blue]);
        break;
    case Chip::None:
        break;
    }
}

void CCameraWBChipGroup::Poll() {
    std::array<int, 3> gains = gains_;
    // A failed read keeps the shown gains until the next tick.
    if (chip_ == Chip::None || !ReadGains(&gains))
        return;
    for (Channel channel : {Red, Green, Blue})
        if (gains[channel] != gains_[channel])
            ShowGain(channel, gains[channel]);
}
