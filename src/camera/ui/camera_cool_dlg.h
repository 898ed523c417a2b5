#pragma once
// The cooling group of cooled native cameras: the cooler switch, the target temperature in the
// application's unit (Celsius or Fahrenheit), the cooler's power share, and the fan speed.

#include "camera/ui/camera_base_dlg.h"

class CMFCEditWithReturn;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

class CCameraCoolDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraCoolDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool factory) override;
    // Rebuilds the target label's unit and shows the target in it; the preferences call it when the
    // temperature unit changes.
    void UpdateUnitLabel();
    // Writes the typed target temperature (Apply, or Return in the edit).
    void ApplyTarget();
    // The two-second refresh of the power text.
    void OnRefreshTimer();

private:
    NativeCameraInterface* NativeCamera() const;
    bool HasCap(std::uint64_t cap) const;
    void ShowTargetTemperature();
    void UpdatePowerText();
    void ShowFanSpeed();
    void OnSwitchClicked(bool on);
    void OnFanMoved(int speed);

    QGroupBox* tecBox_;
    QRadioButton* on_;
    QRadioButton* off_;
    QLabel* targetLabel_;
    CMFCEditWithReturn* target_;
    QPushButton* apply_;
    QLabel* powerLabel_;
    QLabel* power_;
    QGroupBox* fanBox_;
    QSlider* fan_;
    QLabel* fanOff_;
    QLabel* fanHigh_;
    QTimer* timer_;
    QString keptLabel_;
    bool edited_ = false;
};
