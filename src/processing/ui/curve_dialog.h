#pragma once
// The Curve dialog: a box of the tone curve of one channel (all, red, green, blue), bent by control
// points with a smooth curve through them or drawn freehand; every finished edit previews on the
// view's picture, Apply commits the curve and goes on, OK commits, Cancel returns to the picture the
// window holds (the applied one after Apply).

#include "processing/curve_edit.h"
#include "processing/ui/image_preview.h"

#include <QDialog>
#include <QWidget>

#include <array>

class QAbstractButton;
class QCheckBox;
class QPushButton;

// The curve box: 256 x 256 levels inside a two-pixel margin; the pointer is held inside the box
// while a button is down.
class CurveBox final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 2;
    CurveBox(CurveEdit& edit, QWidget* parent = nullptr);
    void SetGrid(bool grid);
    // The window position of a curve level (x input, y output).
    QPoint PositionOf(int x, int y) const;

signals:
    void edited();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint levelsAt(QPointF position) const;

    CurveEdit& edit_;
    bool grid_ = true;
    bool pressed_ = false;
    bool moved_ = false;
    int dragged_ = -1;
};

class CurveDialog final : public QDialog {
    Q_OBJECT
public:
    CurveDialog(ImageEditTarget target, QWidget* parent = nullptr);

    CurveBox* Box() const { return box_; }
    CurveEdit& Edit() { return edit_; }
    QAbstractButton* ChannelButton(int channel) const { return channels_[std::size_t(channel)]; }
    QAbstractButton* ModeButton(CurveMode mode) const { return modes_[std::size_t(mode)]; }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* ResetButton() const { return reset_; }

    void accept() override;
    void reject() override;

private:
    void edited();
    void chooseChannel(int channel);
    void chooseMode(CurveMode mode);
    ImageOperation operation() const;

    ImagePreview preview_;
    CurveEdit edit_;
    bool single_;
    CurveBox* box_;
    QCheckBox* grid_;
    std::array<QAbstractButton*, CurveEdit::kChannels> channels_{};
    std::array<QAbstractButton*, 2> modes_{};
    QPushButton* reset_;
    QPushButton* apply_;
};
