#pragma once
// The white-balance groups of native colour cameras: by colour temperature and tint, or (with the
// RGB-gain setting, and always in astronomy mode) by red, green and blue gains. Each moves the
// camera's values by hand, starts the camera's one push over its white-balance area (its answer
// comes on a camera thread and is shown on the interface thread) or puts the defaults back. A write
// the camera refuses shows what the camera kept.

#include "camera/ui/camera_base_dlg.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class QSlider;

class CCameraWBNtvTemptintDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraWBNtvTemptintDlg(const CameraContext& context);
    void OnCameraUpdate() override;
    void OnPresetLoaded(bool factory) override;
    void Show(int temperature, int tint);
    void ShowCameraValues();

private:
    NativeCameraInterface* Camera() const; // a native camera in colour mode
    void Write();

    QSlider* temperature_;
    QSlider* tint_;
    QLabel* temperatureValue_;
    QLabel* tintValue_;
    QPushButton* onePush_;
    QPushButton* defaults_;
    std::shared_ptr<const QPointer<CCameraWBNtvTemptintDlg>> self_;
};

class CCameraWBNtvRgbgainDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraWBNtvRgbgainDlg(const CameraContext& context);
    void OnCameraUpdate() override;
    void OnPresetLoaded(bool factory) override;
    void ShowCameraValues();

private:
    NativeCameraInterface* Camera() const; // a native camera in colour mode
    void Write();

    QSlider* gains_[3];
    QLabel* values_[3];
    QPushButton* onePush_;
    QPushButton* defaults_;
    std::shared_ptr<const QPointer<CCameraWBNtvRgbgainDlg>> self_;
};
