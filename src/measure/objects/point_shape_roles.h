/*
 * Splits the behaviour of a point into drawing, measuring, editing and reporting roles. They
 * declare no fields of their own: each works on the Point it was built with, reached through
 * figure(), so a move or resize by one is seen by the others. Point names them as friends because
 * editing needs its private SetPosition.
 */
#pragma once
// The roles in which a Point differs from the defaults; only its own files see them.

#include "measure/objects/point_shape.h"

class PointDrawing final : public FigureRole<ShapeDrawing, Point> {
public:
    using FigureRole::FigureRole;

    void Draw(QPainter& painter, bool exportMode) override;
    int GetLabelAnchor(QPoint* anchor) const override;
    bool GetValueText(QString* text) const override;
};

class PointValues final : public FigureRole<ShapeValues, Point> {
public:
    using FigureRole::FigureRole;

    bool GetCenter(PointD* v) const override;
};

class PointEditing final : public FigureRole<ShapeEditing, Point> {
public:
    using FigureRole::FigureRole;

    // One handle moves the whole point, so the index parameters below carry no information.
    int GetHandleCount() const override { return 1; }
    void GetHandleRect(int i, PointD* topLeft, PointD* bottomRight) const override;
    bool HitTest(POINT p) const override;
    void MoveHandle(int i, POINT p, unsigned flags) override;
    Qt::CursorShape GetHandleCursor(int) const override { return Qt::SizeAllCursor; }
    bool SetCoordinate(int i, POINT edited) override;
};

class PointResults final : public FigureRole<ShapeResults, Point> {
public:
    using FigureRole::FigureRole;

    void CollectResults(MeasureResults& results, bool useCache) override;
    bool ApplyProperty(const PropertyItem& item) override;
};
