#pragma once
// The rotation group of native cameras: the live picture turned by 0, 90, 180 or 270 degrees through
// the current camera window, which also follows the new frame geometry. While the frame's size must
// stay, only the angle that keeps width and height is offered.

#include "camera/ui/camera_base_dlg.h"

#include <array>
#include <functional>

class QToolButton;

class CCameraRotateDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    // Turns the current camera window's picture (force: even when the camera holds that angle).
    using RotationApplier = std::function<void(unsigned degrees, bool force)>;
    // Replaces the camera window as the one that rotates; an empty applier restores it.
    static void SetRotationApplierForTesting(RotationApplier applier);

    explicit CCameraRotateDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnPresetLoaded(bool factory) override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;

private:
    NativeCameraInterface* NativeCamera() const;
    // The camera's angle, or -1 when it cannot be read.
    int CurrentAngle() const;
    void ShowAngle();

    std::array<QToolButton*, 4> buttons_{};
};
