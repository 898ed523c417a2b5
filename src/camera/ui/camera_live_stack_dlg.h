#pragma once
// The live stacking group of the camera side bar (astronomy mode): Enable stacks the camera's live
// frames and shows the stack in the live view; the number of frames, the mode (Additive brightens,
// Average smooths) and the subject (planet: centred on its brightness; deep sky: stars matched) are
// chosen before, alignment also while stacking. Frames in, stacks out and the stacker's status are
// read out. Stacking ends with Enable, when the camera goes and when the group is destroyed.

#include "camera/ui/camera_base_dlg.h"
#include "sdk/capture/live_stacking.h"

#include <QTimer>

class IntegerEntry;
class QCheckBox;
class QLabel;
class QRadioButton;

class CCameraLiveStackDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraLiveStackDlg(const CameraContext& context);
    ~CCameraLiveStackDlg() override;

    void OnCameraUpdate() override;

    const CaptureLiveStack& Stack() const { return stack_; }
    // Refreshes the frame counts now, as the one-second timer does.
    void ShowCounts();

private:
    void OnEnable();
    void OnAlignFrames(bool on);
    void OnApplyNumber();
    void OnStatusChanged();
    void UpdateControls();
    void StopStacking();

    CaptureLiveStack stack_;
    QCheckBox* enable_;
    QCheckBox* align_;
    IntegerEntry* number_;
    QRadioButton *additive_, *average_, *planet_, *deepSky_;
    QLabel *input_, *output_, *status_;
    QTimer timer_;
};
