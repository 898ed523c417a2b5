#pragma once
// The curve editor's state and its edits, apart from any window: per channel (all, red, green,
// blue) the control points of the smooth curve and the freehand curve, and the tables the picture
// is mapped through. Levels are curve units: x the input level, y the output level (0 at the bottom).

#include "processing/curve_spline.h"
#include "processing/dib_tone.h"

#include <array>
#include <vector>

enum class CurveMode { Points = 0, Freehand = 1 };

class CurveEdit {
public:
    static constexpr int kChannels = 4;
    static constexpr int kHitDistance = 4;   // levels around a point that a press takes it
    static constexpr int kMergeDistance = 8; // columns within which a dragged point is dropped

    CurveEdit();

    CurveMode mode = CurveMode::Points;
    int channel = 0; // 0 all channels, 1 red, 2 green, 3 blue

    const std::vector<CurvePoint>& Points(int c) const { return points_[std::size_t(c)]; }
    const ToneTable& Freehand(int c) const { return freehand_[std::size_t(c)]; }
    // The tables of the present mode (the smooth curves after RebuildTables).
    const ToneTable& Table(int c) const {
        return mode == CurveMode::Points ? table_[std::size_t(c)] : freehand_[std::size_t(c)];
    }

    // A left press in points mode: on a point (or within its columns) nothing changes; left of the
    // first point or right of the last it moves that end point there; elsewhere it inserts a point
    // and returns its index to drag (-1 otherwise).
    int Press(int x, int y);
    // Moves the dragged point, held between its neighbours; within the merge distance of another
    // point an inner point is removed instead (false: the drag ends) and an end point stays.
    bool Drag(int index, int x, int y);
    // The point a right click takes: within the hit distance in both directions, or -1.
    int PointAt(int x, int y) const;
    // Removes an inner point of the present channel (never one of the last two).
    bool Remove(int index);

    // Freehand: a press remembers the position, each move writes the columns passed.
    void FreehandPress(int x, int y);
    void FreehandDrag(int x, int y);

    // Points mode: every channel back to its two end points; freehand: every curve the identity.
    void Reset();
    // Recomputes the smooth tables from the points (freehand: nothing to do); false when a fit fails.
    bool RebuildTables();
    // Whether every table of the present mode maps each level to itself.
    bool IsIdentity() const;
    // Applies the present mode's tables to a picture.
    bool ApplyTo(PackedDib& image) const;

private:
    std::vector<CurvePoint>& current() { return points_[std::size_t(channel)]; }

    std::array<std::vector<CurvePoint>, kChannels> points_;
    std::array<ToneTable, kChannels> freehand_{};
    std::array<ToneTable, kChannels> table_{};
    int lastX_ = 0, lastLevel_ = 0;
};
