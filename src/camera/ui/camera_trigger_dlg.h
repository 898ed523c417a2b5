#pragma once
// The capture group of trigger cameras: video or trigger mode, the live resolution and capture
// format, Snap and Record, the video exposure and gain (the exposure group's controls, nested), and
// the trigger controls: source, trigger exposure time, the Single, Loop and Sequence runs with the
// frame count. The runs themselves are TriggerRuns'; this group wires them to its
// buttons, the camera window's frames and a watchdog timer.

#include "camera/trigger_runs.h"
#include "camera/ui/camera_base_dlg.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class CCameraTriggerDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    // withStills: the variant that also lists the still (snap) resolutions.
    CCameraTriggerDlg(const CameraContext& context, bool withStills);
    ~CCameraTriggerDlg() override;

    void OnCameraUpdate() override;
    void OnCameraDetach() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnPresetLoaded(bool factory) override;
    void Relayout() override;

    // A frame arrived from the camera while it is in a trigger mode.
    void OnTriggerFrame();
    // The watchdog's tick (every 500 ms while a camera is bound).
    void OnWatchdog();
    TriggerRuns& runs() { return runs_; }
    int captureFormat() const { return captureFormat_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NativeCameraInterface* Camera() const;
    bool HasCapability(std::uint64_t caps) const;
    void BuildControls();
    void FillSources();
    void FillResolutions();
    void FillCaptureFormats();
    void OnVideoMode();
    void OnTriggerModeClicked();
    void OnTriggerSource();
    void OnRunButton(TriggerRun run);
    unsigned PrepareRun();
    void OnSequence();
    void OnRunEnded(TriggerRun run);
    void OnResolutionChange();
    void OnFormatChange();
    // The typed trigger exposure, or 0 (with a message unless quiet) when it is refused.
    unsigned ReadTriggerExposureTyped(bool quiet);
    void ShowTriggerExposure(unsigned us);
    void WriteTriggerExposure(unsigned us);
    void WriteVideoExposure();
    void ApplyModeToCamera();
    void UpdateModeControls();
    void UpdateTriggerControls();
    void UpdateTriggerButtons();
    void UpdateRecordButton();
    void RestoreCaptions();
    void Inform(QWidget* focus, const QString& text);

    bool withStills_;
    QRadioButton* video_;
    QRadioButton* trigger_;
    QComboBox* resolutions_;
    QComboBox* stills_ = nullptr;
    QComboBox* formats_;
    QPushButton* snap_;
    QPushButton* record_;
    std::unique_ptr<CCameraBaseDlg>
        exposure_; // a child: given back before the widget tree goes // the video exposure and gain controls
    QComboBox* source_;
    QLineEdit* exposureEdits_[4];
    QPushButton* single_;
    QPushButton* loop_;
    QPushButton* sequence_;
    QLineEdit* count_;
    QPushButton* options_;
    QTimer* watchdog_;
    TriggerRuns runs_;
    bool filling_ = false;
    int captureFormat_ = 0;
    unsigned minExposure_ = 0, maxExposure_ = 0, defExposure_ = 0;
    unsigned videoExposureUs_ = 0, triggerSentUs_ = 0;
    QString singleText_, loopText_, sequenceText_;
    int exposureTop_ = 0;
};

// The trigger group of the side bar now shown, or null.
CCameraTriggerDlg* CurrentTriggerGroup();
