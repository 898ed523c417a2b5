#pragma once
// The exposure and gain group of native cameras: auto exposure and its target, the exposure time on
// the cube-root slider with its time button, the analogue gain, and Defaults. The controls follow the
// auto-exposure policy: policy 0 leaves the gain free, 2 the exposure, 1 and 3 take both.

#include "camera/ui/camera_base_dlg.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

class CCameraExposureNtvDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraExposureNtvDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool factory) override;
    // Re-reads target, exposure and gain (the camera changed them itself).
    void Refresh();
    // Enables exposure and gain as auto exposure and its policy allow.
    void UpdateAutoControls();

    QString gainText(int gain) const;

private:
    NativeCameraInterface* NativeCamera() const;
    void LoadLimits();
    void ApplyAutoState(bool on);
    void ShowExposureTime();
    void ShowExposure(unsigned us);
    void ShowGain(int gain);
    void ShowTarget(int target);
    void SizeTimeButton();
    void OnAutoClicked(bool on);
    void OnDefaults();

    QCheckBox* auto_;
    QSlider* target_;
    QLabel* targetValue_;
    QSlider* exposure_;
    QPushButton* time_;
    QSlider* gain_;
    QLabel* gainValue_;
    QPushButton* defaults_;
    unsigned minExposure_ = 0, maxExposure_ = 0, defExposure_ = 0, exposureUs_ = 0, shownUs_ = ~0u;
    int minGain_ = 0, maxGain_ = 0, defGain_ = 0;
};
