#pragma once
// Poly: every object the user builds point by point: the polygon, the random (freehand) curve, the
// multipoint curve, the multi-segment line, the ellipse through five points, the rectangle by three
// points and the polygon hollowness (an outer and an inner polygon). The stored kind selects the
// behaviour; all points are image pixels.
//
// The figure and its roles (poly_shape_roles.h) are defined by responsibility: poly_shape.cpp (kinds,
// construction, copies, the point lists and the record's tail), poly_shape_values.cpp (measured values,
// result rows, properties), poly_shape_editing.cpp (points added and tracked, handles, moves, hit tests) and
// poly_shape_drawing.cpp (outline, crosses, labels and segment labels).

#include "measure/objects/shape.h"

#include <vector>

class Poly final : public Shape {
    friend class PolyResults;
    friend class PolyEditing;
    friend class PolyValues;
    friend class PolyDrawing;

public:
    // With the style defaults of the kind from the measurement settings and both corners of the
    // bounds at the first click.
    Poly(int kind, POINT first);
    // What the record reader fills.
    static std::unique_ptr<Poly> MakeForRecord(int kind);
    static bool IsPolyKind(int kind);

    // Free-hand samples closer than this to the last one are dropped.
    static constexpr double kCurveSpacing = 9.0;
    // A list longer than this fails to read.
    static constexpr std::uint32_t kMaxRecordPoints = 32768;

    std::vector<POINT> outer;
    std::vector<POINT> inner;
    bool innerActive = false;
    bool fitValid = false;
    EllipseFit fit;

    // Replaces the points (the record reader's and the tests' way in), refits and updates the bounds.
    void SetPoints(std::vector<POINT> outerPoints, std::vector<POINT> innerPoints = {});
    // The tool's right-click step: true when a point was removed.
    bool RemoveLastPoint();
    // Removes point i (0-based) of the outer (list 0) or inner (list 1) list; lists of three
    // points or fewer keep theirs.
    void DeletePoint(int i, int list);
    // Bounds to the box of both lists; true when they changed (an empty outer list leaves them).
    bool RecalcBounds();
    // Whether a random curve holds a coordinate the 16-bit record form cannot carry.
    bool NeedsWidePoints() const;
    // The fourth corner of a three-point rectangle.
    POINT FourthCorner() const;

    int GetDrawType() const override;
    void GetGeometry(ShapeGeometry& out) const override;
    bool GetHitExtent(RECT* extent) const override;
    bool IsInRect(RECT r) const override;
    bool ClampOffset(POINT* offset) const override;
    void ShiftBy(POINT offset) override;
    std::unique_ptr<Shape> CloneShape() const override;
    void Translate(int dx, int dy) override;
    bool Serialize(ByteWriter& out, int originX, int originY) const override;
    bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version) override;
    std::uint32_t GetSerializedSize() const override;
    bool SetPointList(const std::vector<POINT>& edited);

    // A random curve whose coordinates reach past 16 bits writes 32-bit points, which only files
    // of the wide-curve version carry.
    int RequiredRecordVersion() const override;

private:
    void AdoptRoles();
    explicit Poly(int kind);
    // The list new points go to: the inner one while the hollowness draws it.
    std::vector<POINT>& DrawnList() { return innerActive ? inner : outer; }
    void Refit();
    // Refit, bounds and the view after the points changed.
    void PointsChanged();
};

// The interior angle at b between a and c, in [0, pi]; 0 when two of the points coincide.
double VertexAngle(POINT a, POINT b, POINT c);
