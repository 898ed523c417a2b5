/*
 * Serves two kinds of source with the same five rows: a video device through its driver's
 * amplifier controls, and a network camera through its numbered parameters. OnCameraUpdate settles
 * source_ and records per quantity whether it is supported and what its default is; the other
 * methods rely on that record, so it must run again whenever the camera changes. Slider moves and
 * Defaults go out through Write, and OnNetParam and the rereads bring values in through Show.
 */
#include "camera/ui/camera_hsb_uvc_dlg.h"

#include "camera/capture_device.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"

#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int kChipFbs = 1, kChipNxp = 2;
// Activity bits that ask a video device's group to read the device again: the live size changed,
// the capture library's first device dialog closed.
constexpr std::uint32_t kRereadBits = 2 | 32;

// Ranges and neutral values for quantities the source does not offer; an offered one takes its
// range and default from the source. OnCameraUpdate also falls back to neutral when a value cannot
// be read.
constexpr std::array<ColorRow, kColorQuantityCount> kRows = {{
    {ColorQuantity::Hue, "Hue:", 1388, 1391, -180, 180, 0},
    {ColorQuantity::Saturation, "Saturation:", 1227, 1211, 0, 255, 128},
    {ColorQuantity::Brightness, "Brightness:", 1389, 1393, -64, 64, 0},
    {ColorQuantity::Contrast, "Contrast:", 1223, 1208, -100, 100, 0},
    {ColorQuantity::Gamma, "Gamma:", 1217, 1203, 20, 180, 100},
}};

// The video-amplifier property and the network parameter behind each quantity, in ColorQuantity order.
constexpr std::array<int, kColorQuantityCount> kVideoAmpIds = {
    VideoAmpId::Hue, VideoAmpId::Saturation, VideoAmpId::Brightness, VideoAmpId::Contrast, VideoAmpId::Gamma};
// Looked up by ColorQuantity value, like kVideoAmpIds, so both lists must change together with the
// enum.
constexpr std::array<int, kColorQuantityCount> kNetParams = {
    NetParam::Hue, NetParam::Saturation, NetParam::Brightness, NetParam::Contrast, NetParam::Gamma};

bool ColorOnly(ColorQuantity quantity) {
    return quantity == ColorQuantity::Hue || quantity == ColorQuantity::Saturation ||
           quantity == ColorQuantity::Brightness;
}

int AmpId(ColorQuantity quantity) {
    return kVideoAmpIds[std::size_t(quantity)];
}

int NetId(ColorQuantity quantity) {
    return kNetParams[std::size_t(quantity)];
}

} // namespace

CCameraHSBUvcDlg::CCameraHSBUvcDlg(const CameraContext& context) : CCameraHSBGroup(context, kRows) {
    EnableAll(false);
}

CCameraHSBUvcDlg::Source CCameraHSBUvcDlg::CurrentSource() const {
    return UvcSourceOf(context(), kChipFbs);
}

VideoDeviceControls* CCameraHSBUvcDlg::Controls() const {
    // Follows the stored source_, not the context's present kind, and is null for a network camera
    // or no source; callers must check.
    return source_ == Source::Device ? CaptureDevice(context().capture).Controls() : nullptr;
}

bool CCameraHSBUvcDlg::OfferedRange(ColorQuantity quantity, VideoControlRange* range) const {
    if (source_ == Source::Network) {
        // The record has no step or capability flags, so step 1 and manual control are filled in
        // to give both sources the same form. The range is written even when the result is false;
        // callers use it only on true.
        const NetCameraDevice::Param entry = context().networkDevice.ParamEntry(NetId(quantity));
        *range = {entry.minimum, entry.maximum, 1, entry.defaultValue, VideoControlFlag::Manual};
        return entry.available;
    }
    VideoDeviceControls* controls = Controls();
    if (!controls)
        return false;
    // A control the driver may also change itself is left to the driver.
    const bool nxpLacks = (context().chipFlags & kChipNxp) &&
                          (quantity == ColorQuantity::Hue || quantity == ColorQuantity::Brightness);
    // The capabilities are compared as a whole, not tested for one bit, so manual combined with
    // automatic is refused. They are looked at only after the query has succeeded, and a quantity
    // ruled out by the chip is not queried at all.
    return !nxpLacks && controls->VideoAmpRange(AmpId(quantity), range) >= 0 &&
           range->capabilities == VideoControlFlag::Manual;
}

int CCameraHSBUvcDlg::Read(ColorQuantity quantity, int* value) const {
    if (source_ == Source::Network)
        return Orvipan_get_Para(context().network, NetId(quantity), value);
    // The driver reports its flags along with the value; they are required by the call but not
    // used. Without controls the result is -1, which callers treat like a failed read.
    int flags = 0;
    VideoDeviceControls* controls = Controls();
    return controls ? controls->GetVideoAmp(AmpId(quantity), value, &flags) : -1;
}

void CCameraHSBUvcDlg::Write(ColorQuantity quantity, int value) {
    if (source_ == Source::Network) {
        // Stored before the write, so a notice caused by it already finds the flag. OnNetParam
        // does not show a quantity whose slider was down at its last write.
        dragging_[std::size_t(quantity)] = Slider(quantity)->isSliderDown();
        Orvipan_put_Para(context().network, NetId(quantity), value);
    } else if (VideoDeviceControls* controls = Controls()) {
        controls->SetVideoAmp(AmpId(quantity), value, VideoControlFlag::Manual);
    }
}

// Hue, saturation and brightness change the picture of colour cameras only.
bool CCameraHSBUvcDlg::Usable(ColorQuantity quantity) const {
    // Support and usability are kept apart: a monochrome camera may support saturation, yet its
    // slider is neither enabled nor written.
    return supported_[std::size_t(quantity)] && (!ColorOnly(quantity) || ColorCamera());
}

void CCameraHSBUvcDlg::OnCameraUpdate() {
    supported_ = {};
    defaults_ = {};
    dragging_ = {};
    // Has to come before the loop, since OfferedRange and Read choose their path by source_.
    source_ = CurrentSource();
    if (source_ == Source::None) {
        EnableAll(false);
        return;
    }
    for (const ColorRow& row : kRows) {
        const std::size_t i = std::size_t(row.quantity);
        VideoControlRange range;
        supported_[i] = OfferedRange(row.quantity, &range);
        QSlider* slider = Slider(row.quantity);
        if (supported_[i]) {
            // In this class defaults_ holds the source's default values; the Defaults button is
            // reached through defaults().
            defaults_[i] = range.defaultValue;
            SetSliderRangeQuietly(slider, range.minimum, range.maximum);
        } else {
            SetSliderRangeQuietly(slider, row.minimum, row.maximum);
        }
        int value = row.neutral;
        // Set back to neutral because a failed call may have changed the variable.
        if (Usable(row.quantity) && Read(row.quantity, &value) < 0)
            value = row.neutral;
        Show(row.quantity, value);
        slider->setEnabled(Usable(row.quantity));
    }
    // One supported quantity is enough, even a colour one on a monochrome camera; OnDefaults then
    // decides row by row what is written.
    defaults()->setEnabled(std::find(supported_.begin(), supported_.end(), true) != supported_.end());
}

void CCameraHSBUvcDlg::OnSliderMoved(ColorQuantity quantity, int value) {
    // The base has already updated the value text, so only the camera is left to do.
    if (Usable(quantity))
        Write(quantity, value);
}

// The end of a network camera's drag: its own value is shown again.
void CCameraHSBUvcDlg::OnSliderReleased(ColorQuantity quantity) {
    dragging_[std::size_t(quantity)] = false;
    int value = defaults_[std::size_t(quantity)];
    if (source_ == Source::Network && Usable(quantity) && Read(quantity, &value) >= 0)
        Show(quantity, value);
}

void CCameraHSBUvcDlg::OnDefaults() {
    for (const ColorRow& row : kRows) {
        if (source_ != Source::None && Usable(row.quantity)) {
            const int value = defaults_[std::size_t(row.quantity)];
            // Written explicitly, since Show is quiet. For a device whose contrast default is 10,
            // 10 is both written and shown, not the row's neutral 0.
            Write(row.quantity, value);
            Show(row.quantity, value);
        } else {
            // A display value only: never written.
            Show(row.quantity, row.neutral);
        }
    }
}

void CCameraHSBUvcDlg::OnNetParam(int id, long long value) {
    if (source_ != Source::Network)
        return;
    for (const ColorRow& row : kRows)
        if (NetId(row.quantity) == id && !dragging_[std::size_t(row.quantity)])
            Show(row.quantity, int(value));
}

void CCameraHSBUvcDlg::OnActivityFlags(bool, std::uint32_t bits) {
    // Either bit is enough: bits of 3 contain 2 and cause a reread, bits of 4 do not. Network
    // cameras are left out here; their changes arrive through OnNetParam.
    if (source_ == Source::Device && (bits & kRereadBits))
        OnCameraUpdate();
}
