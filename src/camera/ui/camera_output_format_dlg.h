#pragma once
// The output-format groups of native cameras: eight bits or the camera's high bit depth (cameras
// with one higher depth), and the pixel format (cameras with several formats). A change makes the
// groups that depend on the format read the camera again.

#include "camera/ui/camera_base_dlg.h"

#include <vector>

class QRadioButton;

class CCameraBitDepthDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraBitDepthDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

private:
    void Choose(int highDepth);

    std::vector<QRadioButton*> buttons_; // eight bits, high depth
};

class CCameraPixelFormatDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraPixelFormatDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

private:
    void Choose(int place);

    std::vector<QRadioButton*> buttons_; // RAW8, RAW16, YUV411, YUV422, RGB888
};
