#pragma once
// The kinds of measurement objects, as measurement files store them. Label types, automatic names,
// the values offered and the drawing styles all go by these numbers, so they keep their values.

namespace ObjectKind {
enum : int {
    NoKind = -1, // an unfinished object, or a rectangle subtype without a kind
    Point = 0,
    Angle = 1,
    Line = 2,
    Rectangle = 3,
    Ellipse = 5,
    Polygon = 6,
    Text = 7,
    Parallel = 8,
    Vertical = 9,
    Circle = 10,
    Arc = 11,
    Annulus = 12,
    TwoCircles = 13,
    FourPointParallel = 14,
    ScaleBar = 15,
    RandomCurve = 16,
    MultipointCurve = 17,
    Arrow = 18,
    MultiSegmentLine = 19,
    ProfileDegree = 20,
    CircleHollowness = 21,
    PolygonHollowness = 22,
    FlatnessRatio = 23,
    Count = 24, // kinds are below this
};
} // namespace ObjectKind
