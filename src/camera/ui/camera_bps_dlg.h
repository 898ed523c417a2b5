#pragma once
// The bandwidth group of network cameras whose bandwidth is not fixed: a slider between the device
// record's minimum and maximum (shown in Mbit/s), the value, and Defaults. While the user drags the
// slider, the camera's own notices of the bandwidth leave it alone; releasing it reads the camera's
// value back.

#include "camera/ui/camera_base_dlg.h"

class QLabel;
class QPushButton;
class QSlider;

// "%.1f" of the value (kbit/s) over 1024, or "0".
QString BandwidthText(int value);

class CCameraBpsDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraBpsDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }
    void OnNetParam(int id, long long value) override;

    QSlider* slider() const { return slider_; }
    bool dragging() const { return dragging_; }

private:
    bool Served() const;
    void Show(int value);
    void OnReleased();
    void OnDefaults();

    QSlider* slider_;
    QLabel* maximum_;
    QLabel* minimum_;
    QLabel* value_;
    QPushButton* defaults_;
    bool dragging_ = false;
};
