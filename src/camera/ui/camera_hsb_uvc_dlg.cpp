#include "camera/ui/camera_hsb_uvc_dlg.h"

#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/video_device_controls.h"
#include "sdk/capture/vcore_device.h"

#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int kChipFbs = 1, kChipNxp = 2;
// Activity bits that ask a video device's group to read the device again: the live size changed,
// the capture library's first device dialog closed.
constexpr std::uint32_t kRereadBits = 2 | 32;

constexpr std::array<ColorRow, kColorQuantityCount> kRows = {{
    {ColorQuantity::Hue, "Hue:", 1388, 1391, -180, 180, 0},
    {ColorQuantity::Saturation, "Saturation:", 1227, 1211, 0, 255, 128},
    {ColorQuantity::Brightness, "Brightness:", 1389, 1393, -64, 64, 0},
    {ColorQuantity::Contrast, "Contrast:", 1223, 1208, -100, 100, 0},
    {ColorQuantity::Gamma, "Gamma:", 1217, 1203, 20, 180, 100},
}};

// The video-amplifier property behind each quantity, in ColorQuantity order.
constexpr std::array<int, kColorQuantityCount> kVideoAmpIds = {
    VideoAmpId::Hue, VideoAmpId::Saturation, VideoAmpId::Brightness, VideoAmpId::Contrast, VideoAmpId::Gamma};

bool ColorOnly(ColorQuantity quantity) {
    return quantity == ColorQuantity::Hue || quantity == ColorQuantity::Saturation ||
           quantity == ColorQuantity::Brightness;
}

int AmpId(ColorQuantity quantity) {
    return kVideoAmpIds[std::size_t(quantity)];
}

} // namespace

CCameraHSBUvcDlg::CCameraHSBUvcDlg(const CameraContext& context) : CCameraHSBGroup(context, kRows) {
    EnableAll(false);
}

VideoDeviceControls* CCameraHSBUvcDlg::Controls() const {
    const CameraContext& c = context();
    if (c.sourceKind != int(CameraSourceKind::VideoDevice) || (c.chipFlags & kChipFbs) || !c.capture)
        return nullptr;
    return vcore_get_video_controls(c.capture);
}

// Hue, saturation and brightness change the picture of colour cameras only.
bool CCameraHSBUvcDlg::Usable(ColorQuantity quantity) const {
    return supported_[std::size_t(quantity)] && (!ColorOnly(quantity) || ColorCamera());
}

void CCameraHSBUvcDlg::OnCameraUpdate() {
    supported_ = {};
    defaults_ = {};
    VideoDeviceControls* controls = Controls();
    if (!controls) {
        EnableAll(false);
        return;
    }
    const bool nxp = (context().chipFlags & kChipNxp) != 0;
    for (const ColorRow& row : kRows) {
        const std::size_t i = std::size_t(row.quantity);
        VideoControlRange range;
        // A control the driver may also change itself is left to the driver.
        const bool nxpLacks =
            nxp && (row.quantity == ColorQuantity::Hue || row.quantity == ColorQuantity::Brightness);
        supported_[i] = !nxpLacks && controls->VideoAmpRange(AmpId(row.quantity), &range) >= 0 &&
                        range.capabilities == VideoControlFlag::Manual;
        QSlider* slider = Slider(row.quantity);
        if (supported_[i]) {
            defaults_[i] = range.defaultValue;
            SetSliderRangeQuietly(slider, range.minimum, range.maximum);
        } else {
            SetSliderRangeQuietly(slider, row.minimum, row.maximum);
        }
        int value = row.neutral, flags = 0;
        if (Usable(row.quantity) && controls->GetVideoAmp(AmpId(row.quantity), &value, &flags) < 0)
            value = row.neutral;
        Show(row.quantity, value);
        slider->setEnabled(Usable(row.quantity));
    }
    defaults()->setEnabled(std::find(supported_.begin(), supported_.end(), true) != supported_.end());
}

void CCameraHSBUvcDlg::OnSliderMoved(ColorQuantity quantity, int value) {
    if (VideoDeviceControls* controls = Controls(); controls && Usable(quantity))
        controls->SetVideoAmp(AmpId(quantity), value, VideoControlFlag::Manual);
}

void CCameraHSBUvcDlg::OnDefaults() {
    VideoDeviceControls* controls = Controls();
    for (const ColorRow& row : kRows) {
        if (controls && Usable(row.quantity)) {
            const int value = defaults_[std::size_t(row.quantity)];
            controls->SetVideoAmp(AmpId(row.quantity), value, VideoControlFlag::Manual);
            Show(row.quantity, value);
        } else {
            // A display value only: never written.
            Show(row.quantity, row.neutral);
        }
    }
}

void CCameraHSBUvcDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (Controls() && (bits & kRereadBits))
        OnCameraUpdate();
}
