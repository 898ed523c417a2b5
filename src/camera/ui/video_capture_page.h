#pragma once
// The preferences' capture page of the microscope: whether captures carry the measurements (merged
// into the pixels, attached, or not), the marker and watermark, and the grids, and the DPI written
// into captured images. Apply refuses a DPI that is no whole number.

#include "controls/ui/option_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CVideoMsicPage final : public COptionPage {
    Q_OBJECT
public:
    explicit CVideoMsicPage(QWidget* parent = nullptr);
    // False (nothing written) when the DPI is no whole number.
    bool Apply();
    bool OnApply() override { return Apply(); }

private:
    QComboBox* measurements_;
    QCheckBox* markers_;
    QCheckBox* grids_;
    QLineEdit* dpi_;
};
