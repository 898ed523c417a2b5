#pragma once
// A ruler along the top (orientation 0) or the left (1) of an image window. It shows image pixels,
// or lengths in the current unit when the image is calibrated, follows the view's zoom and scrolling
// and marks where the mouse is over the image.

#include "document/view_types.h"
#include "measure/objects/current_unit_scale.h"
#include "view/ui_styles.h"
#include "view/view_geometry.h"

#include <QWidget>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CScopeFrame;
class CScopeView;
class QMenu;
class QPainter;

// Test seam: a "Length Unit" popup of the test's own instead of the picker the measurement module
// offers (null: the real one again); the unit scale's seam is SetLengthUnitProviderForTesting
// (measure/objects/current_unit_scale.h). Without either popup the ruler menu has no "Length Unit"
// popup.
using UnitMenuBuilder = void (*)(QMenu* menu);
void SetRulerUnitMenuBuilderForTesting(UnitMenuBuilder builder);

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
    // MSG_RULER_MOUSE: the pointer's screen point over the image, or none when it left the image.
    void SetMouse(std::optional<QPoint> global);
    void SetZoom(int num, int den);
    void SetCalibration(double pixelsPerMetre);

    // The context menu the ruler shows on a right click (item ids in each action's data): the length
    // unit, the angle unit and the grids; in astronomy mode the grid items alone.
    std::unique_ptr<QMenu> BuildContextMenu(bool astronomyMode);

    bool Dragging() const { return dragging_; }
    int DragLine() const { return dragLine_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int thickness() const;
    int scaled(int px) const;
    void drawTicks(QPainter& painter, ZoomRatio zoom, double calibration, int origin);
    void drawMouseLine(QPainter& painter);
    QRect mouseStrip() const;
    // Grid-line handles (manual grid only).
    bool manualGrid() const;
    std::vector<int> lineCoords() const; // ruler coordinates of the view's lines of this direction
    int hitHandle(QPoint p) const;       // -2 none, -1 the new-line handle, else a line ordinal
    void drawHandles(QPainter& painter);
    QRect handleStrip(int coord) const;
    void endDrag();

    int orientation_;
    FrameKind kind_;
    CScopeFrame* frame_;
    CScopeView* view_;
    ZoomRatio zoom_{1, 1};
    double calibration_ = 0;
    QPoint origin_{INT_MIN, INT_MIN};
    QPoint mouse_;
    bool mouseShown_ = false;
    bool dragging_ = false;
    int dragPos_ = 0;   // screen coordinate of the dragged line along the ruler's axis
    int dragLine_ = -1; // list index of the dragged line, -1 for a new one
};

// Ruler colours of a visual style come from the style table (view/ui_styles.h).

// The grid pen of the Grids settings: a COLORREF and a style (1 dash, 2 dot, 3 dash-dot, else solid).
QColor GridPenColour(std::uint32_t colorref);
Qt::PenStyle GridPenStyle(int style);

// The automatic grid of a live view over its image rectangle: lines at the rulers' major ticks in
// the grid colour and style. Calibrated lines need a length unit and, outside astronomy mode only.
void DrawLiveAutoGrid(QPainter& painter, const QRect& imageRect, bool astronomyMode = false);
