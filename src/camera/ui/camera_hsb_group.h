#pragma once
// The rows the colour adjustment groups of video devices share: one slider with its value text per
// quantity (a signed decimal number) and Defaults below them.

#include "camera/ui/camera_base_dlg.h"
#include "camera/ui/camera_hsb_ntv_dlg.h"

#include <array>
#include <span>

class QLabel;
class QPushButton;
class QSlider;

struct ColorRow {
    ColorQuantity quantity;
    const char* caption;
    int sliderId, textId;
    int minimum, maximum, neutral;
};

class CCameraHSBGroup : public CCameraBaseDlg {
    Q_OBJECT
public:
    virtual void OnDefaults() = 0;

protected:
    CCameraHSBGroup(const CameraContext& context, std::span<const ColorRow> rows);

    // Null for a quantity the group has no row for.
    QSlider* Slider(ColorQuantity quantity) const { return sliders_[std::size_t(quantity)]; }
    void Show(ColorQuantity quantity, int value);
    // Every slider of the group and Defaults.
    void EnableAll(bool on);
    QPushButton* defaults() const { return defaults_; }

private:
    // After the value text follows the slider: write the value to the camera.
    virtual void OnSliderMoved(ColorQuantity quantity, int value) = 0;
    virtual void OnSliderReleased(ColorQuantity) {}

    std::array<QSlider*, kColorQuantityCount> sliders_{};
    std::array<QLabel*, kColorQuantityCount> texts_{};
    QPushButton* defaults_ = nullptr;
};
