/*
 * Splits a circle's behaviour into drawing, measured values, editing and results. Each class
 * reaches the circle through figure() and declares no data of its own. Editing changes the
 * circle's points, and the value getters work from those points at each call, so later answers
 * follow an edit. Results turn the values into rows for the panes and take property edits from
 * them.
 */
#pragma once
// The roles in which a Circle differs from the defaults; only its own files see them.

#include "measure/objects/circle_shape.h"

class CircleDrawing final : public FigureRole<ShapeDrawing, Circle> {
public:
    using FigureRole::FigureRole;

    void Draw(QPainter& painter, bool exportMode) override;
    int GetLabelAnchor(QPoint* anchor) const override;
    bool IsNameShown() const override;
    bool GetValueText(QString* text) const override;
    // An annulus is the one form that answers false.
    bool HasSingleLabel() const override { return !figure().IsAnnulus(); }
    void DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) override;
};

class CircleValues final : public FigureRole<ShapeValues, Circle> {
public:
    using FigureRole::FigureRole;

    // The pair getters write both outputs or, on failure, neither.
    bool GetAreaPair(double* a, double* b) const override;
    bool GetArea(double* v) const override;
    bool GetLength(double* v) const override;
    bool GetSecondLength(double* v) const override;
    bool GetAngle(double* v) const override;
    // The two ends of an arc, or the two centres of a circle pair; other variants give false.
    bool GetEndPoint1(PointD* v) const override;
    bool GetEndPoint2(PointD* v) const override;
    bool GetCenter(PointD* v) const override;
    bool GetCenterPair(PointD* a, PointD* b) const override;
    bool GetRadius(double* v) const override;
    bool GetRadiusPair(double* a, double* b) const override;
    bool GetDistance(double* v) const override;
    bool GetMeanIntensity(double* v) const override;
    bool GetSecondMeanIntensity(double* v) const override;
};

class CircleEditing final : public FigureRole<ShapeEditing, Circle> {
public:
    using FigureRole::FigureRole;

    int GetHandleCount() const override;
    PointD GetHandlePoint(int i) const override;
    bool HitTest(POINT p) const override;
    bool HitTestLabel(QPoint client, int* which) const override;
    int HitTestPart(POINT p) const override;
    void MoveHandle(int i, POINT p, unsigned flags) override;
    void TrackPoint(POINT p, unsigned flags) override;
    bool AddPoint(POINT p, unsigned flags) override;
    void MovePart(POINT offset, int part, unsigned flags) override;
    Qt::CursorShape GetHandleCursor(int i) const override;
    // True only when the point really changed; an index out of range gives false.
    bool SetCoordinate(int i, POINT edited) override;
};

class CircleResults final : public FigureRole<ShapeResults, Circle> {
public:
    using FigureRole::FigureRole;

    void CollectResults(MeasureResults& results, bool useCache) override;
    bool ApplyProperty(const PropertyItem& item) override;
};
