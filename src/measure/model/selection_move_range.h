#pragma once
// How far the selected objects may move together: each object's own clamp (ClampOffset) asked
// once per side of each axis, the answers intersected, so a drag clamps one offset for the whole
// selection and moves it rigidly. Kept from move to move while nothing but those moves changes
// the layer set and every object lay strictly inside the image (where a clamp only shifts with the
// object; one outside may move freely, or not further out, whatever the move), with the objects'
// positions in their layer for the change notice.

#include "measure/objects/shape.h"

#include <cstdint>
#include <list>
#include <vector>

class SelectionMoveRange {
public:
    // Whether a range of a selection of this size was measured and nothing else changed since
    // (ShiftSelection checks the objects themselves on its way).
    bool IsCurrent(std::uint64_t changeCount, std::size_t selectionSize) const;
    // Whether the range was measured for these very objects.
    bool IsFor(const std::list<Shape*>& selection) const;
    void Measure(const std::list<Shape*>& selection, const ShapeOwner& layer, std::uint64_t changeCount);
    // The offset cut to the range (per axis).
    POINT Clamp(POINT offset) const;
    // Shifts every object of the selection by the (clamped) offset; false, with nothing moved,
    // when the selection is not the one measured.
    bool ShiftSelection(const std::list<Shape*>& selection, POINT offset) const;
    // After the selection moved by `offset` and told its own change (changeCount).
    void Moved(POINT offset, std::uint64_t changeCount);
    // Each selected object's position in its layer, in selection order.
    const std::vector<std::int32_t>& positions() const { return positions_; }

private:
    std::vector<const Shape*> shapes_;
    std::vector<std::int32_t> positions_;
    long long loX_ = 0, hiX_ = 0, loY_ = 0, hiY_ = 0;
    std::uint64_t changeCount_ = 0;
    bool measured_ = false;
    bool shiftsWithMoves_ = false; // every object strictly inside the image
};
