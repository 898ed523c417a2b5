#pragma once
// The exposure and gain group of native and network cameras: auto exposure and its target, the
// exposure time on the cube-root slider with its time button, the analogue gain, and Defaults. A
// native camera's controls follow the auto-exposure policy: policy 0 leaves the gain free, 2 the
// exposure, 1 and 3 take both. A network camera's come from its parameters; its change notices move
// them unless the user is dragging that slider. A native camera's exposure-change notice, which comes
// on a camera thread, re-reads the controls on the interface thread.

#include "camera/ui/camera_exposure_group_base.h"

#include <QPointer>

#include <memory>

class CCameraExposureNtvDlg final : public CCameraExposureGroupBase {
    Q_OBJECT
public:
    explicit CCameraExposureNtvDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnCameraDetach() override;
    void OnPresetLoaded(bool factory) override;
    // Re-reads target, exposure and gain (the camera changed them itself).
    void Refresh();
    // Enables exposure and gain as auto exposure and its policy allow.
    void UpdateAutoControls();

    QString gainText(int gain) const;
    // A network camera's parameter changed (exposure time, gain, target or auto exposure).
    void OnNetParam(int id, long long value) override;

private:
    NativeCameraInterface* NativeCamera() const;
    OrvipanCamera* NetworkCamera() const;
    bool NetParamAvailable(int id) const;
    int ReadAuto(int* on) const;
    int ReadTarget(int* target) const;
    int ReadExposure(unsigned* us) const;
    int ReadGain(int* gain) const;
    void WriteTarget(int target);
    void WriteExposure(unsigned us);
    void WriteGain(int gain);
    void OnSliderReleased(int id);
    void LoadLimits();
    void ApplyAutoState(bool on);
    void ShowExposureTime();
    void ShowExposure(unsigned us);
    void ShowGain(int gain);
    void ShowTarget(int target);
    void SizeTimeButton();
    void ListenToExposureChanges(NativeCameraInterface* camera);
    void OnAutoClicked(bool on);
    void OnDefaults();

    unsigned minExposure_ = 0, maxExposure_ = 0, defExposure_ = 0, exposureUs_ = 0, shownUs_ = ~0u;
    int minGain_ = 0, maxGain_ = 0, defGain_ = 0;
    bool controlsLive_ = false;
    bool draggingExposure_ = false, draggingGain_ = false, draggingTarget_ = false;
    QRect templateTimeRect_;
    // The camera whose exposure-change notice reaches this group, and the group as the notice finds it.
    NativeCameraInterface* noticeOn_ = nullptr;
    std::shared_ptr<const QPointer<CCameraExposureNtvDlg>> self_;
};
