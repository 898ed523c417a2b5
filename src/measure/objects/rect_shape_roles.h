#pragma once
// The roles in which a Rect differs from the defaults; only its own files see them.

#include "measure/objects/rect_shape.h"

class RectDrawing final : public FigureRole<ShapeDrawing, Rect> {
public:
    using FigureRole::FigureRole;

    void Draw(QPainter& painter, bool exportMode) override;
    int GetLabelAnchor(QPoint* anchor) const override;
    bool IsValueShown() const override;
    bool GetValueText(QString* text) const override;
    // A rectangle with label type 10 and an ellipse with label type 5 show their two values as
    // separate annotations beside the name label.
    bool HasSingleLabel() const override;
    void DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) override;
};

class RectValues final : public FigureRole<ShapeValues, Rect> {
public:
    using FigureRole::FigureRole;

    bool GetArea(double* v) const override;
    bool GetLength(double* v) const override;
    bool GetAngle(double* v) const override;
    bool GetEndPoint1(PointD* v) const override;
    bool GetEndPoint2(PointD* v) const override;
    bool GetCenter(PointD* v) const override;
    bool GetRadiusPair(double* a, double* b) const override;
    bool GetWidth(double* v) const override;
    bool GetHeight(double* v) const override;
    bool GetEccentricity(double* v) const override;
    bool GetMeanIntensity(double* v) const override;
};

class RectEditing final : public FigureRole<ShapeEditing, Rect> {
public:
    using FigureRole::FigureRole;

    int GetHandleCount() const override;
    PointD GetHandlePoint(int i) const override;
    bool HitTest(POINT p) const override;
    void MoveHandle(int i, POINT p, unsigned flags) override;
    void TrackPoint(POINT p, unsigned flags) override;
    bool AddPoint(POINT p, unsigned flags) override;
    Qt::CursorShape GetHandleCursor(int i) const override;
    bool SetCoordinate(int i, POINT edited) override;
};

class RectResults final : public FigureRole<ShapeResults, Rect> {
public:
    using FigureRole::FigureRole;

    void CollectResults(MeasureResults& results, bool useCache) override;
    bool ApplyProperty(const PropertyItem& item) override;
};
