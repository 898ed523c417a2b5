#pragma once
// The region-of-interest group of the side bar: two buttons show the size the drawn ROI area would
// give the camera (and take a typed exact side), "Apply" makes the area the camera's ROI and
// "Defaults" switches the ROI off. It serves native cameras that support a ROI (outside a
// software-trigger run) and video devices with an nxp or sam bridge chip. The live view's area
// editor tells it whenever the ROI area takes a new size, so the buttons follow a drag as it runs.

#include "camera/ui/camera_base_dlg.h"

class QLabel;
class QPushButton;

class CCameraRoiDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraRoiDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnPresetLoaded(bool factory) override;
    void Relayout() override;
    void OnRoiAreaResized() override { ShowRoiSize(); }

    // Shows the current camera window's ROI area size; unchanged when there is none or it is too small.
    void ShowRoiSize();

private:
    bool Available() const;
    void Apply();
    void Defaults();
    // Asks for an exact side and gives it to the ROI area.
    void EditSide(bool width);

    QPushButton* widthButton_ = nullptr;
    QPushButton* heightButton_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* defaults_ = nullptr;
    QLabel* times_ = nullptr;
};
