#pragma once
// The Grids page of the preferences: the colour and line style of every overlay grid, in astronomy
// mode the colour of the marker overlays, and the preset manager. Edits mark the page modified; the
// sheet's Apply or OK writes them and every image window repaints.

#include "controls/ui/option_page.h"

class CColorButton;
class QComboBox;

class CGridPage final : public COptionPage {
    Q_OBJECT
public:
    explicit CGridPage(bool astronomyMode, QWidget* parent = nullptr);
    bool OnApply() override;
    CColorButton* gridColorButton() const { return gridColor_; }
    CColorButton* reticleColorButton() const { return reticleColor_; }
    QComboBox* styleCombo() const { return style_; }

private:
    bool astronomy_;
    CColorButton* gridColor_;
    CColorButton* reticleColor_;
    QComboBox* style_;
};
