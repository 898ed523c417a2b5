#pragma once
// The Grids page of the preferences: the colour and line style of every overlay grid, in astronomy
// mode the colour of the marker overlays, and the preset manager. A change takes effect at once (the
// settings are written and every image window repaints); OnApply writes them again for a sheet that
// applies its pages.

#include <QWidget>

class CColorButton;
class QComboBox;

class CGridPage final : public QWidget {
    Q_OBJECT
public:
    explicit CGridPage(bool astronomyMode, QWidget* parent = nullptr);
    bool OnApply();
    CColorButton* gridColorButton() const { return gridColor_; }
    CColorButton* reticleColorButton() const { return reticleColor_; }
    QComboBox* styleCombo() const { return style_; }

private:
    bool astronomy_;
    CColorButton* gridColor_;
    CColorButton* reticleColor_;
    QComboBox* style_;
};
