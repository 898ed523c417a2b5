#pragma once
// ShapeResults: what a measurement object reports to the measurement table and the property pane:
// its result rows ("NA" where a value cannot be computed), its property items and the edits that
// come back from the pane. Each figure assembles its own rows from the builders here. The figure owns it; the
// rows read the figure's values role.

#include "measure/objects/shape_state.h"

class ShapeResults {
public:
    explicit ShapeResults(Shape& figure) : figure_(&figure) {}
    virtual ~ShapeResults() = default;
    ShapeResults(const ShapeResults&) = delete;
    ShapeResults& operator=(const ShapeResults&) = delete;

    // The figure this role belongs to.
    const Shape& figure() const { return *figure_; }
    Shape& figure() { return *figure_; }

    virtual void CollectResults(MeasureResults& results, bool useCache);
    virtual bool ApplyProperty(const PropertyItem&) { return false; }

    // ---- row builders ----
    void AddLengthRow(MeasureResults& r, const QString& caption) const;
    void AddAreaRow(MeasureResults& r) const;
    void AddAngleRows(MeasureResults& r) const;
    void AddWidthRow(MeasureResults& r) const;
    void AddHeightRow(MeasureResults& r) const;
    void AddPixelPointRow(MeasureResults& r, const QString& caption, POINT p) const;
    void AddPointRow(MeasureResults& r, const QString& caption, PointD p) const;
    void AddCenterRow(MeasureResults& r, const QString& caption) const;
    void AddRadiusRow(MeasureResults& r) const;
    void AddDiameterRow(MeasureResults& r) const;
    void AddEccentricityRow(MeasureResults& r) const;
    void AddDistanceRow(MeasureResults& r) const;
    void AddSlopeRow(MeasureResults& r, int dx, int dy) const;
    void AddLastSegmentRow(MeasureResults& r, const QString& caption) const;
    void AddSegmentCountRow(MeasureResults& r, const QString& caption) const;
    void AddVertexAngleListRow(MeasureResults& r) const;
    void AddMeanSegmentRow(MeasureResults& r, const QString& caption) const;
    void AddMeanVertexAngleRow(MeasureResults& r) const;
    void AddLengthDeviationRow(MeasureResults& r) const;
    void AddAngleDeviationRow(MeasureResults& r) const;
    void AddHollownessRow(MeasureResults& r) const;
    void AddMeanIntensityRow(MeasureResults& r, bool useCache);

    // ---- property items and their edits ----
    void AddNameItem(MeasureResults& r) const;
    void AddLabelTypeItem(MeasureResults& r) const;
    void AddPenItems(MeasureResults& r, COLORREF defaultColor) const;
    void AddFillItems(MeasureResults& r, COLORREF defaultColor) const;
    // The label type (item 17) among those the kind allows.
    bool ApplyLabelType(const PropertyItem& item);
    bool ApplyPenProperty(const PropertyItem& item);
    bool ApplyFillProperty(const PropertyItem& item);
    bool ApplyLabelPosition(const PropertyItem& item);

private:
    Shape* figure_;
};
