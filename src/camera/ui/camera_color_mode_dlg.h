#pragma once
// The colour-or-grey groups: colour or grey output of a native or network colour camera, and of a
// video device behind an fbs bridge chip also its negative picture (the chip's property 1).

#include "camera/ui/camera_base_dlg.h"

#include <vector>

class QRadioButton;

class CCameraModeDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraModeDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

private:
    // The camera object whose output can switch: a colour native or network camera.
    NativeCameraInterface* SwitchableCamera() const;
    void Choose(int grey);

    std::vector<QRadioButton*> buttons_; // colour, grey
};

class CCameraModeFbsDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraModeFbsDlg(const CameraContext& context);

    void OnCameraUpdate() override;

private:
    bool FbsDevice() const;

    std::vector<QRadioButton*> buttons_; // colour, grey, negative
};
