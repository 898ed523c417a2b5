#pragma once
// The sampling group: whether reduced resolutions bin or skip sensor pixels, for native cameras and
// network cameras (their parameter 13).

#include "camera/ui/camera_base_dlg.h"

#include <vector>

class QRadioButton;

class CCameraSampleDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraSampleDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }
    // A network camera reported a new sampling.
    void OnNetParam(int id, long long value) override;

private:
    int Read(int* skip) const;
    void Choose(int skip);

    std::vector<QRadioButton*> buttons_; // bin, skip
};
