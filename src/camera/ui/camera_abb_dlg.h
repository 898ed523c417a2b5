#pragma once
// The black-balance group of native cameras: the offsets the camera subtracts per channel, moved by
// hand, set by the camera's one push from its black-balance area, or back to zero. Colour cameras
// get a slider per channel; monochrome ones one slider whose value goes to all three. The sliders
// span the camera's output codes (0..255, or up to 2^n - 1 while it delivers n > 8 bits).

#include "camera/ui/camera_base_dlg.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class QSlider;

class CCameraAbbDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    CCameraAbbDlg(const CameraContext& context, bool colour);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool factory) override;
    // The one push finished: show what the camera set.
    void ShowCameraValues();
    // The largest offset for the camera's output depth.
    static int OffsetMaximum(NativeCameraInterface& camera);

private:
    NativeCameraInterface* Camera() const;
    bool Serves() const; // a native camera in this dialog's colour mode
    void OnSliderMoved(int channel, int value);
    void OnOnePush();
    void OnDefaults();

    bool colour_;
    QPushButton* onePush_;
    QPushButton* defaults_;
    QSlider* sliders_[3] = {};
    QLabel* values_[3] = {};
    std::shared_ptr<const QPointer<CCameraAbbDlg>> self_;
};
