#pragma once
// The white-balance group of video (UVC) devices without a bridge chip, through the driver's white
// balance temperature and its automatic switch, and of network cameras that carry UVC, through
// their parameters 4 (temperature) and 12 (automatic). A device is read again every second, so a
// white balance the driver changes itself shows; Defaults hands the device back to its automatic
// white balance at its default temperature.

#include "camera/ui/camera_base_dlg.h"
#include "camera/uvc_group_source.h"
#include "sdk/camera/video_device_controls.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

class CCameraWBUvcDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraWBUvcDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnNetParam(int id, long long value) override;
    // The one-second read of a device's value and automatic state.
    void Poll();

private:
    VideoDeviceControls* Controls() const;
    bool ColorCamera() const { return context().colorMode != 0; }
    void Show(int value);
    void OnAutoClicked();
    void OnDefaults();
    void OnSliderMoved(int value);

    QSlider* temperature_;
    QLabel* value_;
    QCheckBox* auto_;
    QPushButton* defaults_;
    QTimer* poll_;
    UvcGroupSource source_ = UvcGroupSource::None;
    int capabilities_ = 0; // VideoControlFlag bits the device offers; 0 unknown
    bool dragging_ = false;
};
