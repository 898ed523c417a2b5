#pragma once
// The roles in which a Text differs from the defaults; only its own files see them.

#include "measure/objects/text_shape.h"

class TextDrawing final : public FigureRole<ShapeDrawing, Text> {
public:
    using FigureRole::FigureRole;

    void Draw(QPainter& painter, bool exportMode) override;
};

class TextValues final : public FigureRole<ShapeValues, Text> {
public:
    using FigureRole::FigureRole;

    bool GetCenter(PointD* v) const override;
};

class TextEditing final : public FigureRole<ShapeEditing, Text> {
public:
    using FigureRole::FigureRole;

    void TrackPoint(POINT p, unsigned flags) override;
};

class TextResults final : public FigureRole<ShapeResults, Text> {
public:
    using FigureRole::FigureRole;

    void CollectResults(MeasureResults& results, bool useCache) override;
    bool ApplyProperty(const PropertyItem& item) override;
};
