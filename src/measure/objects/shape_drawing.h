#pragma once
// ShapeDrawing: the drawing role of a measurement object: the figure itself, its selection
// handles, the pen scaled to the zoom, its name (given or automatic) and the name label with the
// value text, placed by an anchor code; figures with separate value annotations draw them too.
// The figure owns it; it reads the figure's geometry and asks the figure's other roles for the
// handles and values.

#include "measure/objects/shape_state.h"

class QFont;
class QFontMetrics;
class QPainter;
class QPen;

class ShapeDrawing {
public:
    explicit ShapeDrawing(Shape& figure) : figure_(&figure) {}
    virtual ~ShapeDrawing() = default;
    ShapeDrawing(const ShapeDrawing&) = delete;
    ShapeDrawing& operator=(const ShapeDrawing&) = delete;

    // The figure this role draws.
    const Shape& figure() const { return *figure_; }
    Shape& figure() { return *figure_; }

    // The figure itself; by default nothing (a figure without a drawing of its own).
    virtual void Draw(QPainter&, bool) {}
    virtual void DrawHandles(QPainter& painter) const;
    virtual double GetZoomedPenWidth() const;
    virtual QPen CreateZoomedPen() const;

    // ---- labels ----
    // Anchor of the name label in view coordinates and the placement code 1..9; 0: no label.
    virtual int GetLabelAnchor(QPoint* anchor) const;
    virtual bool IsNameShown() const;
    virtual bool IsValueShown() const { return IsNameShown(); }
    // The value part of the label by the label type.
    virtual bool GetValueText(QString* text) const;
    // False for figures that show their values as separate annotations beside the name label.
    virtual bool HasSingleLabel() const { return true; }
    virtual void DrawLabel(QPainter& painter, bool exportMode);
    virtual void DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode);
    virtual void ResetValueLabelRects();

    bool BuildLabelText(QString* text) const;
    // Label hit tests read the rectangles laid out here, in window coordinates, without drawing.
    void LayoutLabels(const QFontMetrics& metrics);

protected:
    // The label font: the export font while the set is drawn for an export, else the screen's.
    const QFont& LabelFont() const;
    // A label text in the label colour at its placement, framed when selected on the screen.
    void DrawLabelBox(QPainter& painter, const QRect& box, int code, const QString& text,
                      bool exportMode) const;
    // Places a text of the given size by the placement code around the anchor.
    static QRect PlaceLabel(QPoint anchor, int code, QSize size);
    static int AlignmentOf(int code);

private:
    Shape* figure_;
};
