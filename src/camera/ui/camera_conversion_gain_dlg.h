#pragma once
// The conversion-gain group of native cameras that have it: high, low or HDR conversion gain.

#include "camera/ui/camera_base_dlg.h"

#include <vector>

class QRadioButton;

class CCameraCGDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraCGDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

private:
    bool NativeWith(std::uint64_t capability) const;
    void Choose(int place);

    std::vector<QRadioButton*> buttons_; // HCG, LCG, HDR
};
