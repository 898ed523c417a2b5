/*
 * Shows and sets a native camera's conversion gain with three radio buttons. Button places and
 * option values are numbered differently, so OnCameraUpdate translates value to place and Choose
 * translates place to value. NativeWith guards both, and a true result also means that the camera
 * pointer may be used.
 */
#include "camera/ui/camera_conversion_gain_dlg.h"

#include "camera/ui/dialog_radio_row.h"
#include "platform/camera_source_kind.h"

namespace {

// The buttons' places and the option's values.
constexpr int kHighPlace = 0, kLowPlace = 1, kHdrPlace = 2;
// HCG is place 0 but value 1, LCG is place 1 but value 0, and HDR is 2 in both.
constexpr int kLowValue = 0, kHighValue = 1, kHdrValue = 2;

} // namespace

CCameraCGDlg::CCameraCGDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(190, 28);
    setFixedHeight(28);
    buttons_ = MakeRadioRow(
        this, {{1562, QStringLiteral("HCG")}, {1564, QStringLiteral("LCG")}, {1594, QStringLiteral("HDR")}},
        8, 4, 58, [this](int place) { Choose(place); });
}

bool CCameraCGDlg::NativeWith(std::uint64_t capability) const {
    const CameraContext& c = context();
    return c.sourceKind == int(CameraSourceKind::UsbCamera) && c.camera &&
           (c.camera->model().flags & capability);
}

void CCameraCGDlg::OnCameraUpdate() {
    const bool gain = NativeWith(CameraCaps::ConversionGain);
    buttons_[kHighPlace]->setEnabled(gain);
    buttons_[kLowPlace]->setEnabled(gain);
    buttons_[kHdrPlace]->setEnabled(NativeWith(CameraCaps::HdrGain));
    // Without the capability the option is not read, and HCG is marked as a resting state.
    if (!gain) {
        CheckRadio(buttons_, kHighPlace);
        return;
    }
    int value = kLowValue; // a failed read counts as low
    if (context().camera->GetOption(CameraOption::ConversionGain, &value) < 0)
        value = kLowValue;
    // A value other than 1 or 2 marks LCG.
    CheckRadio(buttons_, value == kHighValue ? kHighPlace : value == kHdrValue ? kHdrPlace : kLowPlace);
}

void CCameraCGDlg::Choose(int place) {
    const bool hdr = place == kHdrPlace;
    // HDR has a capability of its own, so it is checked separately from high and low.
    if (!NativeWith(hdr ? CameraCaps::HdrGain : CameraCaps::ConversionGain))
        return;
    const int value = hdr ? kHdrValue : place == kHighPlace ? kHighValue : kLowValue;
    if (context().camera->PutOption(CameraOption::ConversionGain, value) < 0)
        OnCameraUpdate(); // the buttons show what the camera kept
}
