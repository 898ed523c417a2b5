#pragma once
// The exposure and gain group of video (UVC) devices without a known bridge chip, through their
// driver controls, and of network cameras that carry UVC, through their parameters: auto exposure,
// Low Light Compensation (the auto-exposure priority), the exposure slider with its time text, the
// gain slider and Defaults. A video device is polled once a second, as it changes exposure itself.

#include "camera/ui/camera_base_dlg.h"
#include "camera/uvc_group_source.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class VideoDeviceControls;

class CCameraExposureUvcDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraExposureUvcDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    // A network camera's parameter changed (exposure time, gain, auto exposure, low light).
    void OnNetParam(int id, long long value) override;
    // The once-a-second look at a video device.
    void Poll();

private:
    using Source = UvcGroupSource;
    Source CurrentSource() const;
    VideoDeviceControls* Controls() const;
    void Clear();
    void ReadDevice();
    void ReadNetwork();
    void ShowAll(bool autoOn, bool lowLight);
    void EnableByState();
    void ShowExposureText();
    void ShowGain(int gain);
    void OnExposureMoved(int position);
    void OnGainMoved(int value);
    void OnReleased(bool exposure);
    void OnAutoClicked(bool on);
    void OnLowLightClicked(bool on);
    void OnDefaults();

    QCheckBox* auto_;
    QCheckBox* lowLight_;
    QSlider* exposure_;
    QLabel* time_;
    QSlider* gain_;
    QLabel* gainValue_;
    QPushButton* defaults_;
    QTimer* poll_;
    Source source_ = Source::None;
    int minGain_ = 0, maxGain_ = 0, defGain_ = 0;
    int minExposure_ = 0, maxExposure_ = 0, defExposure_ = 0; // device units, or microseconds
    int exposureValue_ = 0;
    bool exposureSupported_ = false, gainSupported_ = false, lowLightSupported_ = false;
    bool draggingExposure_ = false, draggingGain_ = false;
};
