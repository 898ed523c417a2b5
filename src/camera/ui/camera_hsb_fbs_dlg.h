#pragma once
// The colour adjustment group of video devices with the fbs bridge chip: saturation, contrast and
// gamma through the chip's own properties, on the chip's short scales.

#include "camera/ui/camera_hsb_group.h"

class CCameraHSBFbsDlg final : public CCameraHSBGroup {
    Q_OBJECT
public:
    explicit CCameraHSBFbsDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnDefaults() override;

private:
    bool FbsCamera() const;
    void OnSliderMoved(ColorQuantity quantity, int value) override;
};
