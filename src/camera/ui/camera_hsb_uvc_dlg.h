#pragma once
// The colour adjustment group of video (UVC) devices without the fbs bridge chip, through the
// device's driver controls, and of network cameras that carry UVC, through their parameters 6 to 10:
// hue, saturation and brightness (colour cameras only), contrast and gamma. A device's control counts
// only when the driver lets it be set by hand alone (nxp chips never offer hue and brightness); a
// network camera's when its record offers the parameter. Defaults writes the device's own defaults.

#include "camera/ui/camera_hsb_group.h"
#include "camera/uvc_group_source.h"
#include "sdk/camera/video_device_controls.h"

class CCameraHSBUvcDlg final : public CCameraHSBGroup {
    Q_OBJECT
public:
    explicit CCameraHSBUvcDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnDefaults() override;
    // A network camera's parameter changed (contrast, hue, saturation, brightness or gamma).
    void OnNetParam(int id, long long value) override;

private:
    using Source = UvcGroupSource;
    Source CurrentSource() const;
    VideoDeviceControls* Controls() const;
    // The range the source offers for the quantity; false when the group leaves it alone.
    bool OfferedRange(ColorQuantity quantity, VideoControlRange* range) const;
    int Read(ColorQuantity quantity, int* value) const;
    void Write(ColorQuantity quantity, int value);
    void OnSliderReleased(ColorQuantity quantity) override;
    bool ColorCamera() const { return context().colorMode != 0; }
    bool Usable(ColorQuantity quantity) const;
    void OnSliderMoved(ColorQuantity quantity, int value) override;

    std::array<bool, kColorQuantityCount> supported_{};
    std::array<int, kColorQuantityCount> defaults_{};
    std::array<bool, kColorQuantityCount> dragging_{};
    Source source_ = Source::None;
};
