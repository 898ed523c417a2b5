#pragma once
// The autofocus group of native cameras with a focus motor: automatic (continuous) or manual focus, a
// one-push search, conjugate calibration, and the motor's position on a vertical slider (the top is
// the highest position) with "+" and "-" and the focus distance it gives. A click on the distance or
// the position asks for a new one.

#include "camera/focus_distance.h"
#include "camera/ui/camera_base_dlg.h"

#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class CCameraAfDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraAfDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    // The focus motor moved (event 132): the slider follows it.
    void OnNetParam(int id, long long value) override;

private:
    NativeCameraInterface* Camera() const;
    void ShowFocusPosition(int position);
    void EnableManual(bool on);
    void SetMode(int mode);
    void WritePosition(int position);
    void Nudge(int delta);
    void OnDistance();
    void OnPosition();

    std::vector<QRadioButton*> modes_; // auto, manual
    QPushButton* onePush_;
    QPushButton* calibrate_;
    QSlider* slider_;
    QPushButton* plus_;
    QPushButton* minus_;
    QLabel* highest_;
    QLabel* lowest_;
    QLabel* farDistance_;
    QLabel* nearDistance_;
    QPushButton* distance_; // opens the distance entry
    QPushButton* position_; // opens the position entry
    FocusRange range_;
};
