#pragma once
// The colour adjustment group of video (UVC) devices without the fbs bridge chip, through the
// device's driver controls: hue, saturation and brightness (colour cameras only), contrast and gamma,
// each shown only when the driver lets it be set by hand alone; nxp chips never offer hue and
// brightness. Defaults writes the driver's own defaults.

#include "camera/ui/camera_hsb_group.h"

class VideoDeviceControls;

class CCameraHSBUvcDlg final : public CCameraHSBGroup {
    Q_OBJECT
public:
    explicit CCameraHSBUvcDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnDefaults() override;

private:
    VideoDeviceControls* Controls() const;
    bool ColorCamera() const { return context().colorMode != 0; }
    bool Usable(ColorQuantity quantity) const;
    void OnSliderMoved(ColorQuantity quantity, int value) override;

    std::array<bool, kColorQuantityCount> supported_{};
    std::array<int, kColorQuantityCount> defaults_{};
};
