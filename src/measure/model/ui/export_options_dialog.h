#pragma once
// Export Options: the label font of measurements burned into a picture. The zoom slider scales the
// size the picture's width gives (25..400 %), the list picks the weight; OK keeps both in the
// profile, Cancel keeps nothing.

#include "measure/model/export_label_options.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSlider;

class CExportOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CExportOptionsDlg(int pictureWidth, QWidget* parent = nullptr);

    // The options as the controls show them.
    ExportLabelOptions options() const;
    void RestoreDefaults();
    void accept() override;

    QSlider* zoomSlider() const { return zoom_; }
    QComboBox* weightBox() const { return weight_; }
    QLabel* sizeLabel() const { return size_; }

private:
    void ShowSize();

    ExportLabelOptions options_;
    QSlider* zoom_;
    QLabel* size_;
    QComboBox* weight_;
};
