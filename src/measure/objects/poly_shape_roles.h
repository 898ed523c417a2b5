/*
 * Splits the behaviour of a Poly into four roles: drawing, measured values, editing and results.
 * Each role names its base interface and Poly to FigureRole, inherits its constructors and
 * declares no data, so points, fit and style stay in the Poly that figure() returns. The value
 * getters answer with a bool and write through a pointer; the results role builds its rows on top
 * of them.
 */
#pragma once
// The roles in which a Poly differs from the defaults; only its own files see them.

#include "measure/objects/poly_shape.h"

class PolyDrawing final : public FigureRole<ShapeDrawing, Poly> {
public:
    using FigureRole::FigureRole;

    void Draw(QPainter& painter, bool exportMode) override;
    int GetLabelAnchor(QPoint* anchor) const override;
    bool IsNameShown() const override;
    bool IsValueShown() const override;
    void DrawLabel(QPainter& painter, bool exportMode) override;
    bool GetValueText(QString* text) const override;

private:
    void DrawSegmentLabels(QPainter& painter) const;
};

class PolyValues final : public FigureRole<ShapeValues, Poly> {
public:
    using FigureRole::FigureRole;

    bool GetAreaPair(double* outerArea, double* innerArea) const override;
    bool GetArea(double* v) const override;
    bool GetLength(double* v) const override;
    bool GetAngle(double* v) const override;
    bool GetCenter(PointD* v) const override;
    bool GetRadiusPair(double* a, double* b) const override;
    bool GetEccentricity(double* v) const override;
    int GetSegmentCount() const override;
    // Counts from 0; -1 asks for the segment between the last two points, which in a polygon is
    // not the closing edge.
    bool GetSegmentLength(int i, double* v) const override;
    int GetVertexAngleCount() const override;
    bool GetVertexAngle(int i, double* v) const override;
    bool GetMeanIntensity(double* v) const override;
};

class PolyEditing final : public FigureRole<ShapeEditing, Poly> {
public:
    using FigureRole::FigureRole;

    int GetHandleCount() const override;
    PointD GetHandlePoint(int i) const override;
    bool HitTest(POINT p) const override;
    int HitTestPart(POINT p) const override;
    void MoveHandle(int i, POINT p, unsigned flags) override;
    void TrackPoint(POINT p, unsigned flags) override;
    bool AddPoint(POINT p, unsigned flags) override;
    void MovePart(POINT offset, int part, unsigned flags) override;
    Qt::CursorShape GetHandleCursor(int) const override { return Qt::SizeAllCursor; }
    // Edits one point of a Rectangle or Ellipse; a polygon takes its edits as a whole list through
    // Poly::SetPointList.
    bool SetCoordinate(int i, POINT edited) override;

private:
    bool SegmentHitPath(const std::vector<POINT>& pts, bool closed, POINT p) const;
};

class PolyResults final : public FigureRole<ShapeResults, Poly> {
public:
    using FigureRole::FigureRole;

    void CollectResults(MeasureResults& results, bool useCache) override;
    bool ApplyProperty(const PropertyItem& item) override;
};
