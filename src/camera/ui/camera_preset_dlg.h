#pragma once
// The presets group of native cameras: the factory settings and the camera's presets in a list;
// Save... stores the current settings as a new preset, Load applies the chosen one (every group then
// re-reads the camera), Overwrite stores the current settings into the chosen preset, and
// Management... opens the preset manager. Other cameras find the group disabled.

#include "camera/ui/camera_base_dlg.h"

class QComboBox;
class QPushButton;

class CCameraPresetDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraPresetDlg(const CameraContext& context);

    void OnCameraUpdate() override { Refill(0); }
    void OnActivityFlags(bool set, std::uint32_t bits) override;

    void OnSave();
    void OnLoad();
    void OnOverwrite();
    void OnManagement();

private:
    NativeCameraInterface* Presets() const;
    void Refill(int select);
    void ApplySelectionRule();
    bool FactoryLoadAllowed(std::uint32_t busyBits) const;

    QComboBox* list_;
    QPushButton* save_;
    QPushButton* load_;
    QPushButton* overwrite_;
    QPushButton* management_;
};
