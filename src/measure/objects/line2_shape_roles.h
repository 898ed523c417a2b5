/*
 * Splits the behaviour of Line2 into four roles: drawing, measured values, editing and results.
 * Each derives from a general shape role through FigureRole and reaches its shape by figure(). The
 * roles declare no data of their own, so points, variant and labels live in the shape, and a
 * change made by the editing role is what the other roles read next.
 */
#pragma once
// The roles in which a Line2 differs from the defaults; only its own files see them.

#include "measure/objects/line2_shape.h"

class Line2Drawing final : public FigureRole<ShapeDrawing, Line2> {
public:
    using FigureRole::FigureRole;

    void Draw(QPainter& painter, bool exportMode) override;
    int GetLabelAnchor(QPoint* anchor) const override;
    bool IsNameShown() const override;
    // The lengths and the distance line show by the common rule, without a name label of their own.
    bool IsValueShown() const override {
        // The qualified call goes straight to the base rule; an unqualified one would end in this
        // class's own IsNameShown.
        return figure().IsLengthPair() ? IsNameShown() : ShapeDrawing::IsNameShown();
    }
    bool GetValueText(QString* text) const override;
    bool HasSingleLabel() const override { return figure().IsLengthPair(); }
    void DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) override;
};

class Line2Values final : public FigureRole<ShapeValues, Line2> {
public:
    using FigureRole::FigureRole;

    bool GetLength(double* v) const override;
    bool GetSecondLength(double* v) const override;
    bool GetAngle(double* v) const override;
    bool GetSecondAngle(double* v) const override;
    bool GetEndPoint1(PointD* v) const override;
    bool GetEndPoint2(PointD* v) const override;
    bool GetDistance(double* v) const override;
};

class Line2Editing final : public FigureRole<ShapeEditing, Line2> {
public:
    using FigureRole::FigureRole;

    int GetHandleCount() const override {
        // The upper limit for the 1-based numbers that GetHandlePoint and MoveHandle accept. It
        // includes the derived foot of kLine2Perpendicular3, which can be dragged too.
        return std::clamp(figure().pointCount, 0, figure().IsParallel4() ? 8 : 4);
    }
    PointD GetHandlePoint(int i) const override;
    bool HitTest(POINT p) const override;
    bool HitTestLabel(QPoint client, int* which) const override;
    int HitTestPart(POINT p) const override;
    void BeginHandleDrag() override;
    // For a drag with flag 8, BeginHandleDrag must have saved the points first.
    void MoveHandle(int i, POINT p, unsigned flags) override;
    void TrackPoint(POINT p, unsigned flags) override;
    bool AddPoint(POINT p, unsigned flags) override;
    void MovePart(POINT offset, int part, unsigned flags) override;
    void MoveLabel(POINT offset, int which) override;
    Qt::CursorShape GetHandleCursor(int) const override { return Qt::SizeAllCursor; }
    bool SetCoordinate(int i, POINT edited) override;
};

class Line2Results final : public FigureRole<ShapeResults, Line2> {
public:
    using FigureRole::FigureRole;

    void CollectResults(MeasureResults& results, bool useCache) override;
    bool ApplyProperty(const PropertyItem& item) override;
};
