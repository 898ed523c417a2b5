#pragma once
// Options of the manual count's image export: the size of marks and numbers (a percentage of the
// base, which scales with the picture's height) and the weight of the numbers.

#include <QDialog>

class QComboBox;
class QLabel;
class QSlider;

class CManualCountExportDlg : public QDialog {
    Q_OBJECT
public:
    // base: picture height x 100 / 1024.
    CManualCountExportDlg(int basePercent, QWidget* parent);
    int EffectivePercent() const;
    int WeightChoice() const;
    QSlider* Slider() const { return slider_; }
    void accept() override;

private:
    void ShowPercent();

    int base_;
    QSlider* slider_;
    QLabel* percent_;
    QComboBox* weight_;
};
