/*
 * Serves sharpness, denoise and the negative picture through two dialogs, one for video devices
 * behind the fbs chip and one for other video devices and network cameras. In both, OnCameraUpdate
 * reads the camera into the rows and a moved slider writes back. The first dialog also sorts its
 * camera into a Source, kept in source_ until the next update, and the handlers choose their way
 * of writing by it. Programmed changes go through MiscSliderRow, whose quiet setters keep a value
 * just read from being written back.
 */
#include "camera/ui/camera_misc_uvc_dlg.h"

#include "camera/capture_device.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/bridge_chip.h"
#include "sdk/camera/net_camera.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr int kSharpnessSlider = 1233, kSharpnessText = 1235;
constexpr int kDenoiseSlider = 1238, kDenoiseText = 1241;
constexpr int kNegativeId = 1351, kDefaultsId = 1352;
// These are single bits, tested with & against the context's chipFlags, so one device can carry
// several.
constexpr int kChipFbs = 1, kChipNxp = 2, kChipSam = 8;
// Activity bits that ask a video device's group to read the device again: the live size changed,
// the capture library's first device dialog closed.
constexpr std::uint32_t kRereadBits = 2 | 32;
constexpr int kFbsSharpnessDefault = 3, kFbsDenoiseDefault = 5, kFbsMaximum = 7;

// The order matters: the first row is sharpness and the second denoise, and both dialogs index
// their rows that way.
constexpr struct {
    const char* caption;
    int sliderId, textId;
} kRows[] = {{"Sharpness:", kSharpnessSlider, kSharpnessText}, {"Denoise:", kDenoiseSlider, kDenoiseText}};

// The two slider rows, Defaults below them (and the negative check box beside it when wanted).
std::array<MiscSliderRow, 2> MakeRows(CCameraBaseDlg* dialog, QPushButton** defaults) {
    // y takes the values 4 and 30 and leaves the loop at 56. Defaults is placed there, and the
    // dialog's height becomes 86. The negative check box of the first dialog is set to y 56 by
    // hand, so a change to the row count or spacing must change it too.
    std::array<MiscSliderRow, 2> rows;
    int y = 4;
    for (std::size_t i = 0; i < rows.size(); ++i, y += 26) {
        rows[i].slider = MakeDialogSlider(dialog, kRows[i].sliderId, {80, y, 98, 20});
        MakeCaption(dialog, QString::fromLatin1(kRows[i].caption), rows[i].slider, {6, y, 72, 20});
        rows[i].text = MakeDialogControl<QLabel>(dialog, kRows[i].textId, {180, y, 34, 20});
        rows[i].text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows[i].SetRange(0, 0);
        rows[i].Show(0);
    }
    *defaults = MakeDialogControl<QPushButton>(dialog, kDefaultsId, {130, y, 82, 24});
    (*defaults)->setText(QStringLiteral("Defaults"));
    dialog->resize(220, y + 30);
    dialog->setFixedHeight(y + 30);
    return rows;
}

} // namespace

// The quiet setter does not run the valueChanged handler, so the label is set here as well. A
// caller that wants the camera changed has to write the value itself, as both Defaults methods do.
void MiscSliderRow::Show(int value) const {
    SetSliderQuietly(slider, value);
    text->setText(QString::number(value));
}

// A slider clamps its value to a new range. Done quietly, that change does not reach the handler
// that would write it to the camera.
void MiscSliderRow::SetRange(int minimum, int maximum) const {
    SetSliderRangeQuietly(slider, minimum, maximum);
}

// ---- video devices and network cameras ----------------------------------------------------------

CCameraMiscUvcNetDlg::CCameraMiscUvcNetDlg(const CameraContext& context)
    : CCameraBaseDlg(context), rows_(MakeRows(this, &defaults_)),
      negative_(MakeDialogControl<QCheckBox>(this, kNegativeId, {8, 56, 100, 22})) {
    negative_->setText(QStringLiteral("Negative"));
    AddAnchors({{kSharpnessSlider, Anchor::Stretch},
                {kSharpnessText, Anchor::Right},
                {kDenoiseSlider, Anchor::Stretch},
                {kDenoiseText, Anchor::Right},
                {kDefaultsId, Anchor::Right}});
    for (Row row : {Sharpness, Denoise}) {
        QSlider* slider = rows_[row].slider;
        // Each step of the slider goes to OnMoved, and letting go of the handle also goes to
        // OnReleased, which ends the drag.
        connect(slider, &QSlider::valueChanged, this, [this, row](int value) { OnMoved(row, value); });
        connect(slider, &QSlider::sliderReleased, this, [this, row] { OnReleased(row); });
    }
    connect(negative_, &QCheckBox::clicked, this, &CCameraMiscUvcNetDlg::OnNegative);
    connect(defaults_, &QPushButton::clicked, this, &CCameraMiscUvcNetDlg::Defaults);
    // Nothing can be used until OnCameraUpdate has found a source.
    EnableControls({rows_[0].slider, rows_[1].slider, negative_, defaults_}, false);
}

// The fbs bit is tested first and wins over the others: flags 3 give Fbs, 2 or 8 give NxpSam and 0
// gives Plain. A video device without a capture, or a network camera without its network object,
// counts as no source.
CCameraMiscUvcNetDlg::Source CCameraMiscUvcNetDlg::CurrentSource() const {
    const CameraContext& c = context();
    if (c.sourceKind == int(CameraSourceKind::VideoDevice) && c.capture) {
        if (c.chipFlags & kChipFbs)
            return Source::Fbs;
        return c.chipFlags & (kChipNxp | kChipSam) ? Source::NxpSam : Source::Plain;
    }
    if (c.sourceKind == int(CameraSourceKind::NetworkCamera) && c.network)
        return Source::Network;
    return Source::None;
}

// The driver's sharpness, offered only when the user sets it by hand.
void CCameraMiscUvcNetDlg::ReadDeviceSharpness() {
    VideoDeviceControls* controls = CaptureDevice(context().capture).Controls();
    VideoControlRange range;
    RowState& state = state_[Sharpness];
    // The capabilities are compared as a whole, not tested for a bit, so a control that can also
    // run automatically is not offered.
    state.available = controls && controls->VideoAmpRange(VideoAmpId::Sharpness, &range) >= 0 &&
                      range.capabilities == VideoControlFlag::Manual;
    if (!state.available)
        return;
    state.defaultValue = range.defaultValue;
    rows_[Sharpness].SetRange(range.minimum, range.maximum);
    int value = 0, flags = 0;
    if (controls->GetVideoAmp(VideoAmpId::Sharpness, &value, &flags) >= 0)
        rows_[Sharpness].Show(value);
}

// Denoise counts as available only if both its value and its range can be read. The value is also
// kept in denoiseValue_, which OnReleased sends when a drag ends.
void CCameraMiscUvcNetDlg::ReadNxpDenoise() {
    const CaptureDevice device(context().capture);
    int value = 0, minimum = 0, maximum = 0, defaultValue = 0;
    RowState& state = state_[Denoise];
    state.available = device.GetNxp(NxpProperty::Denoise, &value) >= 0 &&
                      device.RangeNxp(NxpProperty::Denoise, &minimum, &maximum, &defaultValue) >= 0;
    if (!state.available)
        return;
    state.defaultValue = defaultValue;
    denoiseValue_ = value;
    rows_[Denoise].SetRange(minimum, maximum);
    rows_[Denoise].Show(value);
}

// The device record decides whether the parameter is offered and gives its range and default,
// while the current value is asked from the camera. If that request fails, the row keeps what it
// showed.
void CCameraMiscUvcNetDlg::ReadNetwork(Row row, int param) {
    const NetCameraDevice::Param entry = context().networkDevice.ParamEntry(param);
    RowState& state = state_[row];
    state.available = entry.available;
    if (!state.available)
        return;
    state.defaultValue = entry.defaultValue;
    rows_[row].SetRange(entry.minimum, entry.maximum);
    if (int value = 0; Orvipan_get_Para(context().network, param, &value) >= 0)
        rows_[row].Show(value);
}

void CCameraMiscUvcNetDlg::OnCameraUpdate() {
    // Clearing the state first makes both rows unavailable and ends any drag, so nothing of the
    // last camera remains where the new one offers less.
    state_ = {};
    source_ = CurrentSource();
    for (const MiscSliderRow& row : rows_) {
        row.SetRange(0, 0);
        row.Show(0);
    }
    switch (source_) {
    case Source::Plain:
        ReadDeviceSharpness();
        break;
    case Source::NxpSam:
        ReadDeviceSharpness();
        ReadNxpDenoise();
        break;
    case Source::Network:
        ReadNetwork(Sharpness, NetParam::Sharpness);
        ReadNetwork(Denoise, NetParam::Denoise);
        break;
    // Devices behind the fbs chip are left to CCameraMiscFbsDlg; here their rows stay at 0 and
    // disabled.
    case Source::Fbs:
    case Source::None:
        break;
    }
    const bool served = source_ != Source::None && source_ != Source::Fbs;
    rows_[Sharpness].slider->setEnabled(served && state_[Sharpness].available);
    rows_[Denoise].slider->setEnabled(served && state_[Denoise].available);
    defaults_->setEnabled(served && context().capture);

    // Starts at 0, so a network read that leaves it untouched shows an unchecked box. Only a value
    // above 0 counts as on.
    int negative = 0;
    if (source_ == Source::Network)
        context().network->camera().picture().GetNegative(&negative);
    else if (served)
        negative = CaptureDevice(context().capture).GetNegative();
    negative_->setChecked(negative > 0);
    negative_->setEnabled(served && context().capture);
}

// The manual flag goes with the value because the row is offered only for controls set by hand.
// Without driver controls nothing is written.
void CCameraMiscUvcNetDlg::WriteSharpness(int value) {
    if (VideoDeviceControls* controls = CaptureDevice(context().capture).Controls())
        controls->SetVideoAmp(VideoAmpId::Sharpness, value, VideoControlFlag::Manual);
}

// Reached by changes from the user, since programmed ones are quiet. The label follows in every
// case; the write depends on the source.
void CCameraMiscUvcNetDlg::OnMoved(Row row, int value) {
    rows_[row].text->setText(QString::number(value));
    switch (source_) {
    case Source::Plain:
    case Source::NxpSam:
        if (row == Sharpness && state_[Sharpness].available)
            WriteSharpness(value);
        // The nxp chip applies a dragged value at once; the sam chip takes no denoise writes.
        if (row == Denoise && (context().chipFlags & kChipNxp)) {
            // While dragging, the value is sent with the Dragging bit and remembered. OnReleased
            // then sends it once more without the bit: a drag ending at 12 sends 12 both ways.
            denoiseValue_ = value;
            CaptureDevice(context().capture).PutNxp(NxpProperty::Denoise | NxpProperty::Dragging, value);
        }
        break;
    // isSliderDown is true only while the handle is held. Steps by key or wheel therefore do not
    // mark a drag, and the camera's echo is still shown for them.
    case Source::Network:
        // The camera's echo of the value is not shown while the user drags.
        state_[row].dragging = rows_[row].slider->isSliderDown();
        Orvipan_put_Para(context().network, row == Sharpness ? NetParam::Sharpness : NetParam::Denoise,
                         value);
        break;
    default:
        break;
    }
}

// Ends the drag for both kinds of source. A network camera is asked for its value again, because
// OnNetParam ignored the echoes during the drag and the camera may have kept another value.
void CCameraMiscUvcNetDlg::OnReleased(Row row) {
    state_[row].dragging = false;
    if (source_ == Source::Network) {
        const int param = row == Sharpness ? NetParam::Sharpness : NetParam::Denoise;
        if (int value = 0; Orvipan_get_Para(context().network, param, &value) >= 0)
            rows_[row].Show(value);
    } else if (source_ == Source::NxpSam && row == Denoise && (context().chipFlags & kChipNxp)) {
        CaptureDevice(context().capture).PutNxp(NxpProperty::Denoise, denoiseValue_);
    }
}

void CCameraMiscUvcNetDlg::OnNegative(bool on) {
    // Network cameras need a capture here too, in line with the enabling in OnCameraUpdate.
    if (!context().capture)
        return;
    if (source_ == Source::Network)
        context().network->camera().picture().PutNegative(on ? 1 : 0);
    else if (source_ == Source::Plain || source_ == Source::NxpSam)
        CaptureDevice(context().capture).PutNegative(on);
}

void CCameraMiscUvcNetDlg::Defaults() {
    for (Row row : {Sharpness, Denoise}) {
        const RowState& state = state_[row];
        // A row the camera does not offer is set to 0 and never written.
        if (!state.available) {
            rows_[row].Show(0);
            continue;
        }
        rows_[row].Show(state.defaultValue);
        if (source_ == Source::Network)
            Orvipan_put_Para(context().network, row == Sharpness ? NetParam::Sharpness : NetParam::Denoise,
                             state.defaultValue);
        else if (row == Sharpness)
            WriteSharpness(state.defaultValue);
        else
            CaptureDevice(context().capture).PutNxp(NxpProperty::Denoise, state.defaultValue);
    }
    negative_->setChecked(false);
    // setChecked does not send clicked, so the camera is told directly.
    OnNegative(false);
}

// Takes changes reported by the network camera. A row being dragged is left alone so that a late
// echo does not pull the handle away from the user.
void CCameraMiscUvcNetDlg::OnNetParam(int id, long long value) {
    if (source_ != Source::Network)
        return;
    for (Row row : {Sharpness, Denoise})
        if (id == (row == Sharpness ? NetParam::Sharpness : NetParam::Denoise) && !state_[row].dragging)
            rows_[row].Show(int(value));
}

// The set argument is ignored, so both raising and clearing one of these bits reads the device
// again. The mask is 34: bits 32 pass, bits 4 do not.
void CCameraMiscUvcNetDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if ((source_ == Source::Plain || source_ == Source::NxpSam) && (bits & kRereadBits))
        OnCameraUpdate();
}

// ---- video devices behind the fbs chip -----------------------------------------------------------

CCameraMiscFbsDlg::CCameraMiscFbsDlg(const CameraContext& context)
    : CCameraBaseDlg(context), rows_(MakeRows(this, &defaults_)) {
    AddAnchors({{kSharpnessSlider, Anchor::Stretch},
                {kSharpnessText, Anchor::Right},
                {kDenoiseSlider, Anchor::Stretch},
                {kDenoiseText, Anchor::Right},
                {kDefaultsId, Anchor::Right}});
    // Both arrays follow the order of rows_, sharpness then denoise.
    const int defaults[] = {kFbsSharpnessDefault, kFbsDenoiseDefault};
    const int properties[] = {FbsProperty::Sharpness, FbsProperty::Denoise};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].SetRange(0, kFbsMaximum);
        // The defaults stand in until a camera has been read; being shown quietly, they are not
        // written anywhere.
        rows_[i].Show(defaults[i]);
        connect(rows_[i].slider, &QSlider::valueChanged, this,
                [this, i, property = properties[i]](int value) {
                    rows_[i].text->setText(QString::number(value));
                    // Checked at each step because the context may have changed since the
                    // connection was made. Every step is written at once, with no separate write
                    // at release.
                    if (FbsCamera())
                        CaptureDevice(this->context().capture).PutFbs(property, value);
                });
    }
    connect(defaults_, &QPushButton::clicked, this, &CCameraMiscFbsDlg::Defaults);
    EnableControls({rows_[0].slider, rows_[1].slider, defaults_}, false);
}

// The opposite test to the Fbs case of the first dialog, so a given device is served by one of the
// two and not by both.
bool CCameraMiscFbsDlg::FbsCamera() const {
    const CameraContext& c = context();
    return c.sourceKind == int(CameraSourceKind::VideoDevice) && (c.chipFlags & kChipFbs) && c.capture;
}

void CCameraMiscFbsDlg::OnCameraUpdate() {
    const bool fbs = FbsCamera();
    EnableControls({rows_[0].slider, rows_[1].slider, defaults_}, fbs);
    // With no fbs device the sliders keep their last values, disabled.
    if (!fbs)
        return;
    const CaptureDevice device(context().capture);
    // A read that fails leaves its slider where it was.
    if (int value = 0; device.GetFbs(FbsProperty::Sharpness, &value) >= 0)
        rows_[0].Show(value);
    if (int value = 0; device.GetFbs(FbsProperty::Denoise, &value) >= 0)
        rows_[1].Show(value);
}

// The sliders go to their defaults even without a camera. With one, both values are written
// explicitly, because Show does not trigger the slider's handler.
void CCameraMiscFbsDlg::Defaults() {
    rows_[0].Show(kFbsSharpnessDefault);
    rows_[1].Show(kFbsDenoiseDefault);
    if (!FbsCamera())
        return;
    const CaptureDevice device(context().capture);
    device.PutFbs(FbsProperty::Sharpness, kFbsSharpnessDefault);
    device.PutFbs(FbsProperty::Denoise, kFbsDenoiseDefault);
}

void CCameraMiscFbsDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (FbsCamera() && (bits & kRereadBits))
        OnCameraUpdate();
}
