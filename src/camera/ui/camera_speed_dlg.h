#pragma once
// The frame-rate groups of native cameras: the USB speed of cameras without a precise frame rate,
// and the precise frame rate with the link's bandwidth of those that have one. Both really pace the
// camera's frames.

#include "camera/ui/camera_base_dlg.h"

class QLabel;
class QSlider;

class CCameraSpeedDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraSpeedDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

private:
    NativeCameraInterface* ServedCamera() const;

    QSlider* slider_;
};

class CCameraPreciseDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraPreciseDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnPresetLoaded(bool) override { Reload(); }
    void OnOutputFormatChanged() override { Reload(); }

private:
    NativeCameraInterface* ServedCamera() const;
    // Reads the range, the frame rate and the bandwidth into the sliders and texts.
    void Reload();
    void OnFrameRateMoved(int tenths);
    void OnBandwidthMoved(int percent);

    QSlider* frameRate_;
    QSlider* bandwidth_;
    QLabel* frameRateText_;
    QLabel* bandwidthText_;
    QLabel* range_;
};
