/*
 * Splits the behaviour of an angle into drawing, values, editing and results, each a role object
 * over the same Angle. A role reaches the shape through figure(), and Angle names these classes as
 * friends so that they can use its private helpers. Angle::AdoptRoles creates one of each.
 */
#pragma once
// The roles in which an Angle differs from the defaults; only its own files see them.

#include "measure/objects/angle_shape.h"

class AngleDrawing final : public FigureRole<ShapeDrawing, Angle> {
public:
    using FigureRole::FigureRole;

    void Draw(QPainter& painter, bool exportMode) override;
    int GetLabelAnchor(QPoint* anchor) const override;
    // The value stays hidden while points are still being entered, even if the name is shown.
    bool IsValueShown() const override { return figure().IsFinished() && IsNameShown(); }
    bool GetValueText(QString* text) const override;
};

// GetAngle serves both variants and yields radians; the end points and centre exist only for three
// points.
class AngleValues final : public FigureRole<ShapeValues, Angle> {
public:
    using FigureRole::FigureRole;

    bool GetAngle(double* v) const override;
    bool GetEndPoint1(PointD* v) const override;
    bool GetEndPoint2(PointD* v) const override;
    bool GetCenter(PointD* v) const override;
};

class AngleEditing final : public FigureRole<ShapeEditing, Angle> {
public:
    using FigureRole::FigureRole;

    // Includes the point still being placed.
    int GetHandleCount() const override { return figure().count; }
    PointD GetHandlePoint(int i) const override;
    bool HitTest(POINT p) const override;
    void MoveHandle(int i, POINT p, unsigned flags) override;
    void TrackPoint(POINT p, unsigned flags) override;
    bool AddPoint(POINT p, unsigned flags) override;
    Qt::CursorShape GetHandleCursor(int) const override { return Qt::SizeAllCursor; }
    bool SetCoordinate(int i, POINT edited) override;
};

class AngleResults final : public FigureRole<ShapeResults, Angle> {
public:
    using FigureRole::FigureRole;

    void CollectResults(MeasureResults& results, bool useCache) override;
    bool ApplyProperty(const PropertyItem& item) override;
};
