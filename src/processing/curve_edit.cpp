/*
 * Turns pointer positions into edits of four curves, each kept both as a list of control points
 * and as a freehand table. Edits touch only the curve chosen by channel, while Reset,
 * RebuildTables, IsIdentity and ApplyTo cover all four. Point edits leave the smooth tables stale,
 * so RebuildTables has to run before the other calls reflect them; freehand strokes write straight
 * into the table in use. A stroke begins with FreehandPress, whose stored position the next
 * FreehandDrag starts from.
 */
#include "processing/curve_edit.h"

#include <algorithm>
#include <cstdlib>

namespace {

ToneTable identity() {
    ToneTable t{};
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = i;
    return t;
}

int level(int v) {
    return std::clamp(v, 0, 255);
}

} // namespace

CurveEdit::CurveEdit() {
    for (int c = 0; c < kChannels; ++c) {
        points_[std::size_t(c)] = {{0, 0}, {255, 255}};
        freehand_[std::size_t(c)] = identity();
        table_[std::size_t(c)] = identity();
    }
}

// The first point found within kHitDistance columns settles the press, hit or not: with one at
// (100, 100), a press at (103, 120) returns -1 and inserts nothing.
int CurveEdit::Press(int x, int y) {
    std::vector<CurvePoint>& points = current();
    for (const CurvePoint& p : points)
        if (std::abs(p.x - x) <= kHitDistance)
            return std::abs(p.y - y) <= kHitDistance ? int(&p - points.data()) : -1;
    const CurvePoint at{level(x), level(y)};
    if (at.x < points.front().x) {
        points.front() = at;
        return -1;
    }
    if (at.x > points.back().x) {
        points.back() = at;
        return -1;
    }
    const auto before =
        std::find_if(points.begin(), points.end(), [&](const CurvePoint& p) { return p.x > at.x; });
    const auto inserted = points.insert(before, at);
    return int(inserted - points.begin());
}

bool CurveEdit::Drag(int index, int x, int y) {
    std::vector<CurvePoint>& points = current();
    if (index < 0 || std::size_t(index) >= points.size())
        return false;
    const std::size_t i = std::size_t(index);
    // Clamping to the neighbours keeps the points sorted by x, and puts a drag past a neighbour at
    // distance 0 from it, where the merge test catches it.
    x = level(x);
    if (i > 0)
        x = std::max(x, points[i - 1].x);
    if (i + 1 < points.size())
        x = std::min(x, points[i + 1].x);
    for (std::size_t k = 0; k < points.size(); ++k)
        if (k != i && std::abs(points[k].x - x) <= kMergeDistance) {
            const bool end = i == 0 || i + 1 == points.size();
            if (end)
                return true; // an end point cannot be dropped: it stays where it was
            // The removal shifts the indices, so the loop must end here. An inner point implies at
            // least three points, so Remove does not refuse.
            Remove(index);
            return false;
        }
    points[i] = {x, level(y)};
    return true;
}

int CurveEdit::PointAt(int x, int y) const {
    const std::vector<CurvePoint>& points = points_[std::size_t(channel)];
    for (std::size_t k = 0; k < points.size(); ++k)
        if (std::abs(points[k].x - x) <= kHitDistance)
            return std::abs(points[k].y - y) <= kHitDistance ? int(k) : -1;
    return -1;
}

bool CurveEdit::Remove(int index) {
    std::vector<CurvePoint>& points = current();
    if (index < 0 || std::size_t(index) >= points.size() || points.size() < 3)
        return false;
    points.erase(points.begin() + index);
    return true;
}

void CurveEdit::FreehandPress(int x, int y) {
    lastX_ = level(x);
    lastLevel_ = level(y);
}

void CurveEdit::FreehandDrag(int x, int y) {
    x = level(x), y = level(y);
    ToneTable& curve = freehand_[std::size_t(channel)];
    if (x == lastX_) {
        curve[std::size_t(x)] = y;
    } else {
        // The columns between the two positions follow the stroke in a straight line.
        const int from = std::min(x, lastX_), to = std::max(x, lastX_);
        // Both differences from lastX_ have the same sign, so strokes to the left work too. From
        // (10, 100) to (14, 120), column 12 gets 100 + 20 * 2 / 4 = 110.
        for (int c = from; c < to; ++c)
            curve[std::size_t(c)] = level(lastLevel_ + (y - lastLevel_) * (c - lastX_) / (x - lastX_));
    }
    lastX_ = x, lastLevel_ = y;
}

void CurveEdit::Reset() {
    for (int c = 0; c < kChannels; ++c) {
        if (mode == CurveMode::Points) {
            points_[std::size_t(c)] = {{0, 0}, {255, 255}};
        } else {
            freehand_[std::size_t(c)] = identity();
            table_[std::size_t(c)] = identity();
        }
    }
}

bool CurveEdit::RebuildTables() {
    if (mode == CurveMode::Freehand)
        return true;
    // On a failure the channels before the failing one already have new tables; it and the later
    // ones keep their old ones.
    for (int c = 0; c < kChannels; ++c)
        if (!CurveTableFromPoints(points_[std::size_t(c)], table_[std::size_t(c)]))
            return false;
    return true;
}

bool CurveEdit::ApplyTo(PackedDib& image) const {
    return dib_apply_curves(image, Table(0), Table(1), Table(2), Table(3));
}

bool CurveEdit::IsIdentity() const {
    const ToneTable same = identity();
    for (int c = 0; c < kChannels; ++c)
        if (Table(c) != same)
            return false;
    return true;
}
