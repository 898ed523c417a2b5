#pragma once
// Image > Resolution...: an image's calibration typed as pixels per length unit, or taken from a
// listed magnification. 0 removes the calibration.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class CResDlg : public QDialog {
    Q_OBJECT
public:
    CResDlg(double pixelsPerMetre, QWidget* parent = nullptr);
    // Pixels per metre after OK; 0 removes the calibration.
    double value() const { return value_; }
    // Reads the box in the chosen unit; false (and the error shown, the box focused) when it is no
    // number or out of range.
    bool Accept();
    QLineEdit* valueBox() const { return value_box_; }
    QComboBox* unitBox() const { return units_; }
    QComboBox* magnificationBox() const { return magnifications_; }

private:
    void ShowValue();
    double UnitsPerMetre() const;

    double value_;
    QComboBox* units_;
    QComboBox* magnifications_;
    QLineEdit* value_box_;
    QPushButton* ok_ = nullptr;
};
