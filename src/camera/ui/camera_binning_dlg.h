#pragma once
// The digital-binning group of native cameras: the factor 1 to 4 and whether binned pixels are added
// or averaged. Every change goes through the live camera window, which recomputes the live picture's
// size and calibration.

#include "camera/ui/camera_base_dlg.h"

#include <vector>

class QRadioButton;

class CCameraBinningDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraBinningDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnPresetLoaded(bool factory) override;

    // Where the group's choices go; the current camera window unless a test puts its own.
    using Applier = std::function<void(unsigned value, bool force)>;
    static void SetApplier(Applier applier);

private:
    NativeCameraInterface* Native() const;
    void ShowValue(int value);
    void OnFactor(int factor);
    void OnMethod(bool average);

    std::vector<QRadioButton*> factors_; // 1, 2, 3, 4
    std::vector<QRadioButton*> methods_; // additive, average
};
