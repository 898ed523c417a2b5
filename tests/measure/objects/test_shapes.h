/*
 * Supplies a box whose measured values are plain fields, an in-memory layer that owns shapes and
 * records their notifications, and helpers for records and global settings. A call to a BoxShape
 * role reads the box's fields and, for scale and view position, the mapping and calibration of its
 * layer. Shapes should enter a layer through Add() or AddShape(), which set the back pointer, and
 * ResetMeasureSettings() should run before values are formatted, since options and units are
 * shared by the whole process.
 */
#pragma once
// A plain rectangle object and a stand-in layer for testing the Shape base without the model.

#include "measure/objects/shape.h"
#include "measure/objects/shape_factory.h"
#include "measure/objects/units.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

// The roles name BoxShape as a template argument before it is defined. Their bodies use its
// members, so they stand below the class.
class BoxShape;

// The box's outline and its label at the top left corner.
class BoxDrawing : public FigureRole<ShapeDrawing, BoxShape> {
public:
    using FigureRole::FigureRole;
    void Draw(QPainter& p, bool exportMode) override;
    int GetLabelAnchor(QPoint* anchor) const override;
    bool GetValueText(QString* t) const override;
};

// The values a test gives the box.
class BoxValues : public FigureRole<ShapeValues, BoxShape> {
public:
    using FigureRole::FigureRole;
    bool GetArea(double* v) const override;
    bool GetLength(double* v) const override;
    bool GetSecondLength(double* v) const override;
    bool GetAngle(double* v) const override;
    bool GetSegmentLength(int i, double* v) const override;
    int GetSegmentCount() const override;
};

class BoxShape : public Shape {
public:
    // Each constructor has to install the roles, as they refer to this very object; a copy made by
    // CloneShape() thereby gets its own.
    BoxShape() : Shape(3) { AdoptRoles(); }
    explicit BoxShape(RECT r) : Shape(3, r) { AdoptRoles(); }
    int GetDrawType() const override { return DT_RECT2; }
    // Besides the base fields only extra is carried over. The kind, anchor code, lengths and
    // segments of the copy keep their defaults.
    std::unique_ptr<Shape> CloneShape() const override {
        auto c = std::make_unique<BoxShape>();
        c->CopyFrom(*this);
        c->extra = extra;
        return c;
    }
    // 198 bytes of common part and 4 for extra. This must change together with Serialize(), and
    // RecordBytes() compares the two.
    std::uint32_t GetSerializedSize() const override { return 198 + 4; }
    bool Serialize(ByteWriter& out, int ox, int oy) const override {
        Shape::Serialize(out, ox, oy);
        out.I32(extra);
        return true;
    }
    // The base part must be read first, since extra is the tail of the record; a short body fails
    // in either step.
    bool Deserialize(ByteReader& in, std::uint32_t size, int version) override {
        if (!Shape::Deserialize(in, size, version))
            return false;
        return in.I32(&extra);
    }
    int GetObjectKind() const override { return kind; }

    std::int32_t extra = 0;
    int anchorCode = 2;
    int kind = 3;
    // A false flag makes the matching getter fail, which imitates an object without that measure.
    bool hasLength = false, hasSecond = false, hasAngle = false;
    double length = 0, secondLength = 0, angle = 0;
    std::vector<double> segments;

private:
    void AdoptRoles() {
        SetRole(std::make_unique<BoxValues>(*this));
        SetRole(std::make_unique<BoxDrawing>(*this));
    }
};

inline void BoxDrawing::Draw(QPainter& p, bool exportMode) {
    p.setPen(CreateZoomedPen());
    const QPoint a = figure().ImageToView({double(figure().bounds.left), double(figure().bounds.top)});
    const QPoint b = figure().ImageToView({double(figure().bounds.right), double(figure().bounds.bottom)});
    p.drawRect(QRect(a, b));
    DrawLabel(p, exportMode);
}

// Taking the smaller edges gives the top left corner even for a reversed rectangle. The offset is
// added before the mapping, in image pixels, so it scales with the zoom.
inline int BoxDrawing::GetLabelAnchor(QPoint* anchor) const {
    *anchor = figure().ImageToView(
        {double(std::min(figure().bounds.left, figure().bounds.right)) + figure().labelOffset.x,
         double(std::min(figure().bounds.top, figure().bounds.bottom)) + figure().labelOffset.y});
    return figure().anchorCode;
}

inline bool BoxDrawing::GetValueText(QString* t) const {
    if (figure().labelType != 9)
        return ShapeDrawing::GetValueText(t);
    figure().Values().FormatArea(t);
    AppendAreaUnitText(*t, figure().IsCalibrated());
    return true;
}

// The scale is in pixels per unit and is divided out once per side: 100 x 50 at 1000 gives 0.005.
inline bool BoxValues::GetArea(double* v) const {
    const double s = figure().GetUnitScale();
    *v = std::abs(double(figure().bounds.right - figure().bounds.left)) *
         std::abs(double(figure().bounds.bottom - figure().bounds.top)) / (s * s);
    return true;
}

inline bool BoxValues::GetLength(double* v) const {
    if (!figure().hasLength)
        return false;
    *v = figure().length;
    return true;
}

inline bool BoxValues::GetSecondLength(double* v) const {
    if (!figure().hasSecond)
        return false;
    *v = figure().secondLength;
    return true;
}

inline bool BoxValues::GetAngle(double* v) const {
    if (!figure().hasAngle)
        return false;
    *v = figure().angle;
    return true;
}

// An index out of range fails and leaves v untouched; the check for negatives must come before the
// cast to an unsigned type.
inline bool BoxValues::GetSegmentLength(int i, double* v) const {
    if (i < 0 || i >= int(figure().segments.size()))
        return false;
    *v = figure().segments[std::size_t(i)];
    return true;
}

inline int BoxValues::GetSegmentCount() const {
    return int(figure().segments.size());
}

class FakeLayer : public ShapeOwner {
public:
    double calibration = 0;
    // Moves and handle drags are clamped to this rectangle, so the tests' expected edges depend on
    // it.
    RECT imageRect{0, 0, 100, 100};
    ViewMapping mapping;
    bool visible = true;
    int repaints = 0;
    int callbacks = 0;
    std::vector<std::pair<MeasureEvent, ShapeChangeInfo>> events;
    std::vector<ShapeChangeInfo> changes;
    // The position here is the shape's index and its order for automatic names. Borrowed pointers
    // stay valid as the vector grows, because only the unique_ptrs move.
    std::vector<std::unique_ptr<Shape>> owned;
    std::vector<const Shape*> selected;
    const PackedDib* image = nullptr;

    Shape* Add(std::unique_ptr<Shape> s) {
        // The back pointer is set before the move; afterwards s is empty, so the result is taken
        // from owned.
        s->layer = this;
        owned.push_back(std::move(s));
        return owned.back().get();
    }
    double Calibration() const override { return calibration; }
    const PackedDib* Image() const override { return image; }
    RECT ImageRect() const override { return imageRect; }
    ViewMapping Mapping() const override { return mapping; }
    bool IsVisible() const override { return visible; }
    void RepaintView() override { ++repaints; }
    void CallChangeCallback() override { ++callbacks; }
    int LayerIndex() const override { return 0; }
    int IndexOfShape(const Shape* s) const override {
        for (std::size_t i = 0; i < owned.size(); ++i)
            if (owned[i].get() == s)
                return int(i);
        return -1;
    }
    std::vector<const Shape*> ShapesInOrder() const override {
        std::vector<const Shape*> v;
        for (const auto& s : owned)
            v.push_back(s.get());
        return v;
    }
    bool IsShapeSelected(const Shape* s) const override {
        return std::find(selected.begin(), selected.end(), s) != selected.end();
    }
    void AddShape(std::unique_ptr<Shape> s) override { Add(std::move(s)); }
    const QFont* ExportFont() const override { return nullptr; }
    void BroadcastShapeEvent(MeasureEvent code, const ShapeChangeInfo& info) override {
        events.push_back({code, info});
    }
    // Kept apart from events, so a test can tell a change notice from a broadcast. The shape
    // itself isn't recorded.
    void NotifyShapeChanged(const Shape*, const ShapeChangeInfo& info) override { changes.push_back(info); }
};

// The record an object writes, checked against the size it states.
inline std::vector<std::uint8_t> RecordBytes(const Shape& s, int ox = 0, int oy = 0) {
    ByteWriter w;
    EXPECT_TRUE(s.Serialize(w, ox, oy));
    EXPECT_EQ(w.size(), s.GetSerializedSize());
    return w.bytes();
}

// The object the factory makes of a record, or none.
inline std::unique_ptr<Shape> ReadRecordBytes(const std::vector<std::uint8_t>& bytes, ShapeOwner* layer,
                                              int version = kRecordVersion) {
    ByteReader in(bytes.data(), bytes.size());
    return CreateShapeFromRecord(in, version, layer);
}

// Objects in a 400 x 400 picture at 4,000,000 pixels per metre, shown in micrometres (4 pixels
// each), angles in degrees.
// The measurement settings the figure tests start from: default options at 96 dpi, the built-in
// length units with `lengthUnit` the current one, and angle unit 1.
inline void ResetMeasureSettings(int lengthUnit) {
    // Replacing the options as a whole drops what an earlier test set, and it must come before the
    // scaling, which it would undo. Tools() isn't touched here.
    Options() = MeasureOptions{};
    Options().ScaleToDpi(96, 96);
    FillBuiltInUnits(LengthUnits());
    SetCurrentLengthUnit(lengthUnit);
    SetCurrentAngleUnit(1);
}

class CalibratedShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMeasureSettings(4);
        layer.imageRect = {0, 0, 400, 400};
        // 4,000,000 pixels per metre are 4 per micrometre, so a side of 40 pixels measures 10.
        layer.calibration = 4000000;
    }
    FakeLayer layer;
};
