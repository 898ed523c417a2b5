#pragma once
// The miscellaneous groups of native and network cameras: the negative picture and, in microscope
// mode, the camera's tone mapping (none, polynomial or logarithmic).

#include "camera/ui/camera_base_dlg.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class CCameraMiscNativeDlg : public CCameraBaseDlg {
    Q_OBJECT
public:
    CCameraMiscNativeDlg(const CameraContext& context, bool toneMapping);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { Read(); }

private:
    // The camera object of a native or network camera; null for other sources.
    NativeCameraInterface* Camera() const;
    NativeCameraInterface* Native() const;
    void Read();
    void OnNegative(bool on);
    void OnToneMapping(int index);
    void Defaults();

    QCheckBox* negative_;
    QComboBox* toneMapping_ = nullptr; // microscope mode only
    QPushButton* defaults_;
};

class CCameraMiscMicroDlg final : public CCameraMiscNativeDlg {
    Q_OBJECT
public:
    explicit CCameraMiscMicroDlg(const CameraContext& context) : CCameraMiscNativeDlg(context, true) {}
};

class CCameraMiscAstroDlg final : public CCameraMiscNativeDlg {
    Q_OBJECT
public:
    explicit CCameraMiscAstroDlg(const CameraContext& context) : CCameraMiscNativeDlg(context, false) {}
};
