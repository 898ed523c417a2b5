#pragma once
// The arbitrary rotation and image size dialogs: they gather the parameters; the commands run the
// operations.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class CNumEdit;

// Each dialog starts at the interpolation last confirmed with OK (kept in the processing settings)
// and keeps the one chosen when OK is pressed.
class RotateDialog : public QDialog {
    Q_OBJECT
public:
    explicit RotateDialog(QWidget* parent = nullptr);
    // Degrees, positive clockwise.
    float SignedAngle() const;
    // 0 bilinear, 1 bicubic.
    int Interpolation() const;
    CNumEdit* AngleEdit() const { return angle_; }
    QRadioButton* Counterclockwise() const { return ccw_; }
    void accept() override;

private:
    CNumEdit* angle_;
    QRadioButton* ccw_;
    QComboBox* quality_;
};

// The height that keeps a width's aspect ratio, its fraction cut off (at least 1).
int HeightForWidth(int width, int oldWidth, int oldHeight);

class ImageSizeDialog : public QDialog {
    Q_OBJECT
public:
    ImageSizeDialog(int width, int height, QWidget* parent = nullptr);
    int NewWidth() const;
    int NewHeight() const;
    // 0 bilinear, 1 bicubic.
    int Method() const;
    QSpinBox* WidthEdit() const { return width_; }
    QSpinBox* HeightEdit() const { return height_; }
    QCheckBox* Constrain() const { return constrain_; }
    QPushButton* OkButton() const { return ok_; }
    void accept() override;

private:
    void follow(bool fromWidth);

    int initialWidth_, initialHeight_;
    QSpinBox* width_;
    QSpinBox* height_;
    QCheckBox* constrain_;
    QComboBox* method_;
    QPushButton* ok_;
    bool busy_ = false;
};
