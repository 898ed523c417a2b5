#pragma once
// The black-level group of native cameras (astronomy mode): the level the camera subtracts, up to
// 31 steps at eight bits and as many steps scaled to the high bit depth while that is on.

#include "camera/ui/camera_base_dlg.h"

class QLabel;
class QSlider;

class CCameraBlackLevelDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraBlackLevelDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }
    void OnOutputFormatChanged() override { OnCameraUpdate(); }

private:
    int Maximum() const;
    void OnMoved(int position);

    QSlider* slider_;
    QLabel* value_;
    QLabel* maximum_;
};

class CCameraUsmDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraUsmDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

private:
    void OnMoved(int position);

    QSlider* slider_;
    QLabel* value_;
};
