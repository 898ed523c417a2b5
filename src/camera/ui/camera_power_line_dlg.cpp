/*
 * Shows the camera's anti-flicker setting as three radio buttons and writes the clicked one back.
 * Both dialogs work with a button's place, which doubles as the PowerLineChoice value, and
 * translate it with PowerLineChoiceOf and PowerLineCode to and from the codes of the source:
 * native or network, bridge chip, or video driver. OnCameraUpdate reads the camera and sets the
 * buttons; Choose writes, and after a failure reads again so that the buttons match the camera.
 */
#include "camera/ui/camera_power_line_dlg.h"

#include "camera/camera_session.h"
#include "camera/capture_device.h"
#include "camera/power_line_codes.h"
#include "camera/ui/dialog_radio_row.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/bridge_chip.h"

#include <QLabel>

namespace {

// The live size changed, or the device's own properties dialog closed.
constexpr std::uint32_t kDeviceChanged = 0x2 | 0x20;

// The order matters: a button's place is cast straight to PowerLineChoice and back, so the second
// button, 60 Hz, stands for PowerLineChoice(1). Reordering the rows without the enumeration would
// write the wrong frequency.
std::vector<QRadioButton*> MakeChoices(QWidget* parent, std::function<void(int)> onClick) {
    return MakeRadioRow(parent,
                        {{1124, QStringLiteral("AC (50 Hz)")},
                         {1127, QStringLiteral("AC (60 Hz)")},
                         {1121, QStringLiteral("DC")}},
                        8, 4, 87, std::move(onClick), 2);
}

// A code that matches no choice becomes place -1, which belongs to no button.
void Show(const std::vector<QRadioButton*>& buttons, std::optional<PowerLineChoice> choice) {
    CheckRadio(buttons, choice ? int(*choice) : -1);
}

} // namespace

CCameraLsNtvDlg::CCameraLsNtvDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    buttons_ = MakeChoices(this, [this](int place) { Choose(place); });
    auto* note = MakeDialogControl<QLabel>(this, 1104, {8, 54, 174, 150});
    // This text is English in every language.
    note->setText(QStringLiteral(
        "The anti-flicker function can remove side-effects caused by the power-frequency of "
        "illumination "
        "used during imaging, including the flicker-bar exhibited by rolling shutter sensor, and blinking "
        "issue "
        "for global shutter sensor. Exposure time will be limited only to multiples of 10ms for 50HZ, and "
        "multiples of (1000/120) ms for 60HZ."));
    // Set before the height is asked for, since heightForWidth counts wrapped lines only with
    // wrapping on.
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As tall as the wrapped text needs at the narrowest width, with a line to spare.
    const int height = note->heightForWidth(note->width()) + note->fontMetrics().lineSpacing();
    // If the wrapped text needs 130 and a line is 14, the note becomes 144 tall and the dialog,
    // with the note at 54, 54 + 144 + 4 = 202. A wider pane needs no more lines, so the fixed
    // height stays enough.
    note->resize(note->width(), height);
    resize(190, note->y() + height + 4);
    setFixedHeight(note->y() + height + 4);
    AddAnchors({{1104, Anchor::Stretch}});
}

NativeCameraInterface* CCameraLsNtvDlg::Native() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

void CCameraLsNtvDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = Native();
    int code = 2;
    // Any result but 0 counts as unreadable: the buttons are disabled and their marks left as they
    // were.
    if (!camera || camera->readout().GetPowerLine(&code) != 0) {
        EnableRadios(buttons_, false);
        return;
    }
    Show(buttons_, PowerLineChoiceOf(PowerLineCodes::NativeOrNetwork, code));
    EnableRadios(buttons_, true);
}

void CCameraLsNtvDlg::Choose(int place) {
    NativeCameraInterface* camera = Native();
    // Success needs no redraw, because the click has already moved the mark.
    if (camera && camera->readout().PutPowerLine(
                      PowerLineCode(PowerLineCodes::NativeOrNetwork, PowerLineChoice(place))) < 0)
        OnCameraUpdate(); // the buttons show what the camera kept
}

CCameraLsUvcDlg::CCameraLsUvcDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(190, 52);
    setFixedHeight(52);
    buttons_ = MakeChoices(this, [this](int place) { Choose(place); });
}

// True with place -1 means the camera answered with a code outside the three choices; the buttons
// then stay usable. On false, place is left untouched.
bool CCameraLsUvcDlg::Read(int* place) const {
    const CameraContext& c = context();
    int code = 0;
    std::optional<PowerLineChoice> choice;
    if (c.sourceKind == int(CameraSourceKind::NetworkCamera)) {
        if (Orvipan_get_Para(c.network, NetParam::PowerLine, &code) < 0)
            return false;
        choice = PowerLineChoiceOf(PowerLineCodes::NativeOrNetwork, code);
    } else if (c.sourceKind == int(CameraSourceKind::VideoDevice) && c.capture) {
        const CaptureDevice device(c.capture);
        if (c.chipFlags & ChipFlag::Fbs) {
            // The result of GetFbs is not looked at, so this start value stands when the call
            // writes nothing.
            code = 2;
            device.GetFbs(FbsProperty::PowerLine, &code);
            choice = PowerLineChoiceOf(PowerLineCodes::BridgeChip, code);
        } else {
            VideoDeviceControls* controls = device.Controls();
            VideoControlRange range;
            int flags = 0;
            // The range is fetched only to learn whether the driver has the control; its values
            // are not used.
            if (!controls || controls->VideoAmpRange(VideoAmpId::PowerLineFrequency, &range) < 0 ||
                controls->GetVideoAmp(VideoAmpId::PowerLineFrequency, &code, &flags) < 0)
                return false;
            choice = PowerLineChoiceOf(PowerLineCodes::VideoDriver, code);
        }
    } else {
        return false;
    }
    *place = choice ? int(*choice) : -1;
    return true;
}

void CCameraLsUvcDlg::OnCameraUpdate() {
    int place = -1;
    const bool read = Read(&place);
    EnableRadios(buttons_, read);
    if (read)
        CheckRadio(buttons_, place);
}

// Re-reads for either bit of kDeviceChanged, whether it was set or cleared: bits 0x20 passes the
// mask, 0x4 does not. Only the mark is refreshed here; enabling the buttons stays with
// OnCameraUpdate.
void CCameraLsUvcDlg::OnActivityFlags(bool, std::uint32_t bits) {
    int place = -1;
    if (context().sourceKind == int(CameraSourceKind::VideoDevice) && (bits & kDeviceChanged) && Read(&place))
        CheckRadio(buttons_, place);
}

void CCameraLsUvcDlg::Choose(int place) {
    const CameraContext& c = context();
    const PowerLineChoice choice = PowerLineChoice(place);
    // Starts as a failure, so a source with no way to write, such as a video device without
    // controls, also ends in OnCameraUpdate.
    int result = -1;
    if (c.sourceKind == int(CameraSourceKind::NetworkCamera)) {
        result = Orvipan_put_Para(c.network, NetParam::PowerLine,
                                  PowerLineCode(PowerLineCodes::NativeOrNetwork, choice));
    } else if (c.sourceKind == int(CameraSourceKind::VideoDevice) && c.capture) {
        const CaptureDevice device(c.capture);
        if (c.chipFlags & ChipFlag::Fbs)
            result = device.PutFbs(FbsProperty::PowerLine, PowerLineCode(PowerLineCodes::BridgeChip, choice));
        else if (VideoDeviceControls* controls = device.Controls())
            result = controls->SetVideoAmp(VideoAmpId::PowerLineFrequency,
                                           PowerLineCode(PowerLineCodes::VideoDriver, choice),
                                           VideoControlFlag::Manual);
    }
    if (result < 0)
        OnCameraUpdate();
}
