#pragma once
// The tone curve through the user's control points: an interpolating uniform cubic B-spline
// (control points solved from the chord-end conditions), rasterised into a chain of 8-connected
// integer points by walking each segment one unit at a time along its major axis (cubic roots by
// Cardano's formula), and read off as one output level per input level.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

struct CurvePoint {
    int x = 0; // input level 0..255
    int y = 0; // output level 0..255
    bool operator==(const CurvePoint&) const = default;
};

struct SplinePoint {
    double x = 0, y = 0;
};

struct ChainPoint {
    int x = 0, y = 0;
    bool operator==(const ChainPoint&) const = default;
};

enum class CurveFitStatus { Ok = 0, ChainFull = 1, Degenerate = 2 };

class CurveRasterizer {
public:
    explicit CurveRasterizer(std::size_t capacity = 16384) : capacity_(capacity) {}
    // Removes repeated points, fits and rasterises; fills the chain and its bounding box.
    CurveFitStatus Fit(std::span<const SplinePoint> points);
    const std::vector<ChainPoint>& Chain() const { return chain_; }
    int minX = 0, minY = 0, maxX = 0, maxY = 0;

private:
    bool append(ChainPoint p);
    bool line(SplinePoint from, SplinePoint to);
    CurveFitStatus spline(std::span<const SplinePoint> data);
    void box(int grow);

    std::size_t capacity_;
    std::vector<ChainPoint> chain_;
};

// The n + 2 control points of the interpolating spline through n >= 3 data points.
std::vector<SplinePoint> ComputeBSplineControlPoints(std::span<const SplinePoint> data);

// The 256-entry tone table of a channel's points (sorted by x, at least one); false, table
// untouched, when the fit fails.
bool CurveTableFromPoints(std::span<const CurvePoint> points, std::array<int, 256>& table);
