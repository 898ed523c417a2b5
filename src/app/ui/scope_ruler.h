#pragma once
// A ruler along the top (orientation 0) or the left (1) of an image window. It shows image pixels,
// or lengths in the current unit when the image is calibrated, follows the view's zoom and scrolling
// and marks where the mouse is over the image.

#include "app/view_geometry.h"
#include "app/view_types.h"

#include <QWidget>

#include <climits>

class CScopeFrame;
class CScopeView;
class QMenu;
class QPainter;

// The current length unit's units per metre; 0 for the pixel unit. The measurement subsystem
// installs the real table; until then rulers show pixels.
using LengthUnitProvider = double (*)();
void SetLengthUnitProvider(LengthUnitProvider provider);
double CurrentUnitsPerMetre();

class CScopeRuler : public QWidget {
    Q_OBJECT
public:
    CScopeRuler(int orientation, FrameKind kind, CScopeFrame* frame, CScopeView* view, QWidget* parent);

    int Orientation() const { return orientation_; }
    ZoomRatio Zoom() const { return zoom_; }
    double Calibration() const { return calibration_; }
    QPoint Origin() const { return origin_; }
    bool MouseShown() const { return mouseShown_; }
    QPoint MousePosition() const { return mouse_; }

    // MSG_IMAGE_ORIGIN: repaints only when the coordinate along this ruler changed.
    void SetOrigin(int x, int y);
    // MSG_RULER_MOUSE: a screen point over the image, or (-1, -1) when the mouse left it.
    void SetMouse(std::intptr_t x, std::intptr_t y);
    void SetZoom(int num, int den);
    void SetCalibration(double pixelsPerMetre);

    // The grid context menu the ruler shows on a right click (item ids in each action's data).
    std::unique_ptr<QMenu> BuildContextMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int thickness() const;
    int scaled(int px) const;
    void drawTicks(QPainter& painter, ZoomRatio zoom, double calibration, int origin);
    void drawMouseLine(QPainter& painter);
    QRect mouseStrip() const;

    int orientation_;
    FrameKind kind_;
    CScopeFrame* frame_;
    CScopeView* view_;
    ZoomRatio zoom_{1, 1};
    double calibration_ = 0;
    QPoint origin_{INT_MIN, INT_MIN};
    QPoint mouse_;
    bool mouseShown_ = false;
};

// The automatic grid of a live view over its image rectangle: lines at the rulers' major ticks in
// the grid colour and style. Calibrated lines need a length unit and, outside astronomy mode only.
void DrawLiveAutoGrid(QPainter& painter, const QRect& imageRect, bool astronomyMode = false);
