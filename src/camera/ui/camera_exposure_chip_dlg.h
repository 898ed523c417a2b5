#pragma once
// The exposure and gain group of video devices with a known bridge chip (fbs, nxp or sam), through
// the chip's properties: auto exposure and its target, the exposure slider with its time button, the
// gain slider and Defaults. fbs and nxp chips count exposure in whole milliseconds, sam chips in
// microseconds; nxp chips leave gain (and, before variant level 2, auto exposure) to the device's
// driver controls. While auto exposure is on, the group follows the chip once a second.

#include "camera/ui/camera_exposure_group_base.h"

class QTimer;
class VideoDeviceControls;

class CCameraExposureFbsNxpSamDlg final : public CCameraExposureGroupBase {
    Q_OBJECT
public:
    explicit CCameraExposureFbsNxpSamDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    // The once-a-second look at the chip while auto exposure is on.
    void Poll();

private:
    enum class Chip { None, Fbs, Nxp, Sam };
    Chip CurrentChip() const;
    VideoDeviceControls* Controls() const;
    void RefreshFbs();
    void RefreshNxpSam();
    void ShowAfterRefresh(bool autoOn, int gain, int target);
    void EnableByAuto(bool autoOn);
    QString TimeText() const;
    int ExposureSliderPosition() const;
    int ReadExposureUs() const;
    int ReadGain(int* gain) const;
    void WriteGain(int gain, int flags);
    void OnExposureMoved(int position);
    void OnExposureReleased();
    void OnGainMoved(int value);
    void OnTargetMoved(int value);
    void OnTargetReleased();
    void OnAutoClicked(bool on);
    void OnTimeClicked();
    void OnDefaults();

    QTimer* poll_;
    Chip chip_ = Chip::None;
    unsigned exposureUs_ = 0; // fbs and nxp keep whole milliseconds of it
    unsigned minExposureUs_ = 0, maxExposureUs_ = 0, defExposureUs_ = 0;
};
