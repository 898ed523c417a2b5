/*
 * Offers colour or grey output as radio buttons for two kinds of source: camera objects through
 * their chrome setting, and video devices through a bridge chip property. In both groups a
 * button's place is also the value written, so the order of the buttons must match the values: 0
 * colour, 1 grey and, for the chip, 2 negative. OnCameraUpdate reads the device and marks the
 * button; a click writes the place back.
 */
#include "camera/ui/camera_color_mode_dlg.h"

#include "camera/camera_session.h"
#include "camera/capture_device.h"
#include "camera/ui/dialog_radio_row.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/bridge_chip.h"

CCameraModeDlg::CCameraModeDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(190, 28);
    setFixedHeight(28);
    buttons_ = MakeRadioRow(this, {{1016, QStringLiteral("Color")}, {1018, QStringLiteral("Gray")}}, 8, 4, 87,
                            [this](int place) { Choose(place); });
}

// Null for a monochrome camera, whose buttons are then disabled and whose chrome setting is not
// written.
NativeCameraInterface* CCameraModeDlg::SwitchableCamera() const {
    const CameraContext& c = context();
    const bool nativeOrNetwork = c.sourceKind == int(CameraSourceKind::UsbCamera) ||
                                 c.sourceKind == int(CameraSourceKind::NetworkCamera);
    return nativeOrNetwork && c.colorMode != 0 ? c.camera : nullptr;
}

void CCameraModeDlg::OnCameraUpdate() {
    const CameraContext& c = context();
    EnableRadios(buttons_, SwitchableCamera() != nullptr);
    const bool nativeOrNetwork = c.sourceKind == int(CameraSourceKind::UsbCamera) ||
                                 c.sourceKind == int(CameraSourceKind::NetworkCamera);
    // Without such a camera the mark stays where it was, on disabled buttons.
    if (!c.camera || !nativeOrNetwork)
        return;
    int grey = 1; // a monochrome camera counts as grey
    // The colour test comes first, so a monochrome camera is not asked and keeps the 1 set above.
    if (c.colorMode != 0 && c.camera->picture().GetChrome(&grey) < 0)
        grey = 0; // a failed read counts as colour
    CheckRadio(buttons_, grey != 0 ? 1 : 0);
}

void CCameraModeDlg::Choose(int grey) {
    if (NativeCameraInterface* camera = SwitchableCamera(); camera && camera->picture().PutChrome(grey) < 0)
        OnCameraUpdate(); // the buttons show what the camera kept
}

CCameraModeFbsDlg::CCameraModeFbsDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(190, 52);
    setFixedHeight(52);
    // Two to a row, so that the three fit the narrowest pane.
    buttons_ = MakeRadioRow(
        this,
        {{1016, QStringLiteral("Color")}, {1018, QStringLiteral("Gray")}, {1023, QStringLiteral("Negative")}},
        8, 4, 87,
        [this](int place) {
            if (FbsDevice())
                CaptureDevice(this->context().capture).PutFbs(FbsProperty::ColourMode, place);
        },
        2);
}

// The chip flag alone is not enough: the capture handle must exist before the property can be read
// or written.
bool CCameraModeFbsDlg::FbsDevice() const {
    const CameraContext& c = context();
    return c.sourceKind == int(CameraSourceKind::VideoDevice) && (c.chipFlags & ChipFlag::Fbs) && c.capture;
}

void CCameraModeFbsDlg::OnCameraUpdate() {
    const bool fbs = FbsDevice();
    EnableRadios(buttons_, fbs);
    if (!fbs)
        return;
    int mode = 0;
    // A failed read shows Color, the button at place 0.
    if (CaptureDevice(context().capture).GetFbs(FbsProperty::ColourMode, &mode) < 0)
        mode = 0;
    CheckRadio(buttons_, mode);
}
