#pragma once
// The colour adjustment group of native and network cameras: hue, saturation and brightness (colour
// cameras only), contrast and gamma (every camera), each on a slider with its value text, and
// Defaults. A network camera's parameters bring their own ranges and defaults; its change notices
// move a slider unless the user is dragging it.

#include "camera/ui/camera_base_dlg.h"
#include "sdk/camera/net_camera.h"

#include <array>

class QLabel;
class QPushButton;
class QSlider;

// The five quantities in the group's order.
enum class ColorQuantity : int { Hue, Saturation, Brightness, Contrast, Gamma };
constexpr int kColorQuantityCount = 5;

class CCameraHSBNtvDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraHSBNtvDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    // Reads all five values from the camera (the argument does not matter).
    void OnPresetLoaded(bool factory) override;
    void OnDefaults();

    // A network camera's parameter changed (contrast, hue, saturation, brightness or gamma).
    void OnNetParam(int id, long long value) override;

    // The value text: a signed number; gamma as value / 100 with two decimals.
    static QString ValueText(ColorQuantity quantity, int value);

private:
    NativeCameraInterface* NativeCamera() const;
    OrvipanCamera* NetworkCamera() const;
    // The device record's entry of the quantity's network parameter.
    NetCameraDevice::Param Entry(ColorQuantity quantity) const;
    bool Reads(ColorQuantity quantity) const;
    void ReadNetwork(ColorQuantity quantity, int startValue);
    void OnSliderReleased(ColorQuantity quantity);
    bool ColorCamera() const { return context().colorMode != 0; }
    void Show(ColorQuantity quantity, int value);
    void OnSliderMoved(ColorQuantity quantity, int value);

    std::array<QSlider*, kColorQuantityCount> sliders_{};
    std::array<QLabel*, kColorQuantityCount> texts_{};
    QPushButton* defaults_;
    std::array<bool, kColorQuantityCount> dragging_{};
};
