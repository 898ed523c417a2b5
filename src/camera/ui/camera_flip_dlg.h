#pragma once
// The flip group: mirrors the live picture horizontally or vertically in the camera (a network
// camera through its parameters 37 and 36). Every change the camera makes is announced to the main
// window (message 1154), which reloads the camera areas of the live view.

#include "camera/ui/camera_base_dlg.h"

class QCheckBox;

class CCameraFlipDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraFlipDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool factory) override;
    // A network camera's mirroring changed (parameter 36 vertical, 37 horizontal).
    void OnNetParam(int id, long long value) override;

private:
    NativeCameraInterface* NativeCamera() const;
    OrvipanCamera* NetworkCamera() const;
    // Reads one direction from the native or network camera; negative on failure.
    int ReadFlip(bool horizontal, int* on) const;
    void OnFlipClicked(bool horizontal, bool on);

    QCheckBox* horizontal_;
    QCheckBox* vertical_;
};
