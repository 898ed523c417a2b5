#pragma once
// The power-line frequency groups: 50 Hz, 60 Hz or DC, so that the exposure keeps step with mains
// lighting. One serves native cameras, the other network cameras and video devices (through a
// bridge chip's property or the driver's power-line control).

#include "camera/ui/camera_base_dlg.h"

#include <vector>

class QRadioButton;

class CCameraLsNtvDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraLsNtvDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

private:
    NativeCameraInterface* Native() const;
    void Choose(int place);

    std::vector<QRadioButton*> buttons_; // 50 Hz, 60 Hz, DC
};

class CCameraLsUvcDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraLsUvcDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;

private:
    // Reads the current choice; false when the camera cannot tell.
    bool Read(int* place) const;
    void Choose(int place);

    std::vector<QRadioButton*> buttons_; // 50 Hz, 60 Hz, DC
};
