#pragma once
// The video device's properties: one slider for each driver control the device has (exposure, low
// light compensation, brightness, contrast, hue, saturation, sharpness, gamma, white balance,
// backlight compensation, gain), an Auto box where the control can run itself, and Default, which
// puts every control back to the driver's default. Each change goes to the device at once.

#include "sdk/camera/video_device_controls.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QSlider;

class DevicePropertiesDialog final : public QDialog {
public:
    DevicePropertiesDialog(VideoDeviceControls& controls, QWidget* parent = nullptr);

    // One row of a control the device has.
    struct Row {
        bool cameraControl = false; // camera-control id, else video-amplifier id
        int id = 0;
        VideoControlRange range;
        QLabel* label = nullptr;
        QSlider* slider = nullptr;
        QLabel* value = nullptr;
        QCheckBox* automatic = nullptr; // null when the control cannot run itself
    };
    const std::vector<Row>& rows() const { return rows_; }
    // Every control to the driver's default (manual where it can be switched).
    void RestoreDefaults();

private:
    void AddRow(bool cameraControl, int id, const char* textKey);
    void Apply(const Row& row);
    void ShowValue(const Row& row);
    int Get(const Row& row, int* value, int* flags);

    VideoDeviceControls& controls_;
    std::vector<Row> rows_;
};
