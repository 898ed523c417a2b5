/*
 * Supplies a Scalebar's own drawing, measured length, hit test and result rows by overriding the
 * matching default roles, each reaching the figure at its own type through FigureRole.
 */
#pragma once
// The roles in which a Scalebar differs from the defaults; only its own files see them.

#include "measure/objects/scalebar_shape.h"

class ScalebarDrawing final : public FigureRole<ShapeDrawing, Scalebar> {
public:
    using FigureRole::FigureRole;

    void Draw(QPainter& painter, bool exportMode) override;
    bool IsNameShown() const override { return false; }
    double GetZoomedPenWidth() const override;
    QPen CreateZoomedPen() const override;
};

class ScalebarValues final : public FigureRole<ShapeValues, Scalebar> {
public:
    using FigureRole::FigureRole;

    bool GetLength(double* v) const override;
};

class ScalebarEditing final : public FigureRole<ShapeEditing, Scalebar> {
public:
    using FigureRole::FigureRole;

    // With no handles, DrawHandles marks nothing and HitTestHandle finds none while handles are
    // shown; when they are not, a point in the box still counts as handle 1.
    int GetHandleCount() const override { return 0; }
    bool HitTest(POINT p) const override;
    bool SetCoordinate(int i, POINT edited) override;
};

class ScalebarResults final : public FigureRole<ShapeResults, Scalebar> {
public:
    using FigureRole::FigureRole;

    void CollectResults(MeasureResults& results, bool useCache) override;
    bool ApplyProperty(const PropertyItem& item) override;
};
