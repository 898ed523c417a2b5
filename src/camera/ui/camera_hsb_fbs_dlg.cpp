/*
 * Drives the three chip properties of an fbs video device from a row table that the shared group
 * base turns into sliders. The base calls OnSliderMoved when a slider changes, which writes to the
 * chip; OnCameraUpdate goes the other way and reads the chip into the sliders. FbsCamera is asked
 * again before each access, so a context without such a device gets no property call.
 */
#include "camera/ui/camera_hsb_fbs_dlg.h"

#include "camera/capture_device.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/bridge_chip.h"

#include <QPushButton>
#include <QSlider>

namespace {

constexpr int kChipFbs = 1;
constexpr std::uint32_t kRereadBits = 2 | 32;

constexpr std::array<ColorRow, 3> kRows = {{
    {ColorQuantity::Saturation, "Saturation:", 1227, 1211, 0, 15, 8},
    {ColorQuantity::Contrast, "Contrast:", 1223, 1208, 0, 15, 8},
    {ColorQuantity::Gamma, "Gamma:", 1217, 1203, 0, 63, 32},
}};

int FbsId(ColorQuantity quantity) {
    switch (quantity) {
    case ColorQuantity::Saturation:
        return FbsProperty::Saturation;
    case ColorQuantity::Contrast:
        return FbsProperty::Contrast;
    // Hue and Brightness would land here too and act on gamma, so a new row in kRows needs its own
    // case first.
    default:
        return FbsProperty::Gamma;
    }
}

} // namespace

CCameraHSBFbsDlg::CCameraHSBFbsDlg(const CameraContext& context) : CCameraHSBGroup(context, kRows) {
    EnableAll(false);
}

bool CCameraHSBFbsDlg::FbsCamera() const {
    const CameraContext& c = context();
    return c.sourceKind == int(CameraSourceKind::VideoDevice) && (c.chipFlags & kChipFbs) && c.capture;
}

void CCameraHSBFbsDlg::OnCameraUpdate() {
    const bool fbs = FbsCamera();
    EnableAll(fbs);
    if (!fbs)
        return;
    // A failed read leaves that row showing what it showed before, and the next row is still
    // tried.
    for (const ColorRow& row : kRows)
        if (int value = 0; CaptureDevice(context().capture).GetFbs(FbsId(row.quantity), &value) >= 0)
            Show(row.quantity, value);
}

void CCameraHSBFbsDlg::OnSliderMoved(ColorQuantity quantity, int value) {
    if (FbsCamera())
        CaptureDevice(context().capture).PutFbs(FbsId(quantity), value);
}

void CCameraHSBFbsDlg::OnDefaults() {
    for (const ColorRow& row : kRows) {
        Show(row.quantity, row.neutral);
        // Written directly, because Show moves the slider quietly and so does not count on
        // OnSliderMoved.
        if (FbsCamera())
            CaptureDevice(context().capture).PutFbs(FbsId(row.quantity), row.neutral);
    }
}

void CCameraHSBFbsDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (FbsCamera() && (bits & kRereadBits))
        OnCameraUpdate();
}
