#pragma once
// The flip group: mirrors the live picture horizontally or vertically in the camera. Every change the
// camera makes is announced to the main window (message 1154), which reloads the camera areas of the
// live view.

#include "camera/ui/camera_base_dlg.h"

class QCheckBox;

class CCameraFlipDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraFlipDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool factory) override;

private:
    NativeCameraInterface* NativeCamera() const;
    void OnFlipClicked(bool horizontal, bool on);

    QCheckBox* horizontal_;
    QCheckBox* vertical_;
};
