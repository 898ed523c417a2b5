#pragma once
// The 3D surface dialog: the surface of an image turned by a left drag, panned by a right drag and
// zoomed by the wheel, with its tilt and turn on sliders, rulers shown or not, and two pages (shown
// with ">>") for the render mode and the lighting. It works on its own copy of the image.

#include "image/packed_dib.h"

#include <QDialog>

class C3DSurface;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

class C3DDlg final : public QDialog {
    Q_OBJECT
public:
    C3DDlg(const PackedDib& image, QWidget* parent = nullptr);
    ~C3DDlg() override;

    C3DSurface* surface() const { return surface_; }
    void Reset();
    void SetAxesShown(bool shown);
    void SetTrueColour(bool on);
    void SetLighting(bool on);
    void SetMode(int mode);
    void ToggleExpand();
    bool expanded() const { return expanded_; }
    QSlider* tiltSlider() const { return tilt_; }
    QSlider* turnSlider() const { return turn_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* MakeRenderPage();
    QWidget* MakeLightingPage();
    void LoadPages();
    void ShowAngles();
    bool OverSurface(QPoint dialogPoint) const;
    void Repaint();

    PackedDib image_; // the dialog's own copy: the view's image is never touched
    C3DSurface* surface_;
    QSlider* tilt_;
    QSlider* turn_;
    QLabel* tiltText_;
    QLabel* turnText_;
    QCheckBox* axes_;
    QPushButton* expand_;
    QTabWidget* tabs_;
    QCheckBox* trueColour_ = nullptr;
    QCheckBox* polygon_ = nullptr;
    QRadioButton* modes_[3] = {};
    QSlider* columnStep_ = nullptr;
    QSlider* rowStep_ = nullptr;
    QCheckBox* light_ = nullptr;
    QSlider* lightSliders_[6] = {};
    QLabel* lightTexts_[6] = {};
    bool expanded_ = false, rotating_ = false, panning_ = false;
    QPoint last_;
};

// Opens the dialog modally on a copy of a 24-bit image; false for any other image.
bool ShowSurfacePlot(const PackedDib* image, QWidget* parent);
