#include "measure/model/selection_move_range.h"

#include "measure/objects/shape_owner.h"

#include <algorithm>
#include <climits>

namespace {

// Farther than any image reaches: a probe the clamp leaves whole means no limit on that side.
constexpr LONG kProbe = 1 << 30;

// The one-axis limit of an object's clamp in the probe's direction.
long long Limit(const Shape& s, POINT probe, bool xAxis) {
    POINT offset = probe;
    if (!s.ClampOffset(&offset))
        return 0;
    const LONG asked = xAxis ? probe.x : probe.y;
    const LONG left = xAxis ? offset.x : offset.y;
    if (left == asked)
        return asked > 0 ? LLONG_MAX : LLONG_MIN;
    return left;
}

} // namespace

bool SelectionMoveRange::IsCurrent(std::uint64_t changeCount, std::size_t selectionSize) const {
    return measured_ && changeCount == changeCount_ && selectionSize == shapes_.size();
}

bool SelectionMoveRange::IsFor(const std::list<Shape*>& selection) const {
    return selection.size() == shapes_.size() &&
           std::equal(selection.begin(), selection.end(), shapes_.begin());
}

// One pass over the list for both the check and the shift: a move of the drag costs no more than
// shifting the objects. Shifts are exact in integers, so the objects moved before a mismatch go
// back to where they were.
bool SelectionMoveRange::ShiftSelection(const std::list<Shape*>& selection, POINT offset) const {
    if (selection.size() != shapes_.size())
        return false;
    auto kept = shapes_.begin();
    for (auto it = selection.begin(); it != selection.end(); ++it, ++kept) {
        if (*it != *kept) {
            for (auto back = selection.begin(); back != it; ++back)
                (*back)->ShiftBy({-offset.x, -offset.y});
            return false;
        }
        (*it)->ShiftBy(offset);
    }
    return true;
}

void SelectionMoveRange::Measure(const std::list<Shape*>& selection, const ShapeOwner& layer,
                                 std::uint64_t changeCount) {
    shapes_.assign(selection.begin(), selection.end());
    positions_.clear();
    loX_ = loY_ = LLONG_MIN;
    hiX_ = hiY_ = LLONG_MAX;
    shiftsWithMoves_ = true;
    for (const Shape* s : shapes_) {
        positions_.push_back(layer.IndexOfShape(s));
        const long long lx = Limit(*s, {-kProbe, 0}, true), hx = Limit(*s, {kProbe, 0}, true);
        const long long ly = Limit(*s, {0, -kProbe}, false), hy = Limit(*s, {0, kProbe}, false);
        loX_ = std::max(loX_, lx);
        hiX_ = std::min(hiX_, hx);
        loY_ = std::max(loY_, ly);
        hiY_ = std::min(hiY_, hy);
        const auto inside = [](long long lo, long long hi) {
            return lo < 0 && hi > 0 && lo != LLONG_MIN && hi != LLONG_MAX;
        };
        shiftsWithMoves_ = shiftsWithMoves_ && inside(lx, hx) && inside(ly, hy);
    }
    changeCount_ = changeCount;
    measured_ = true;
}

POINT SelectionMoveRange::Clamp(POINT offset) const {
    // Each object's range holds 0, so the intersection does too.
    return {LONG(std::clamp<long long>(offset.x, std::min(loX_, 0LL), std::max(hiX_, 0LL))),
            LONG(std::clamp<long long>(offset.y, std::min(loY_, 0LL), std::max(hiY_, 0LL)))};
}

void SelectionMoveRange::Moved(POINT offset, std::uint64_t changeCount) {
    if (!shiftsWithMoves_) {
        measured_ = false;
        return;
    }
    loX_ -= offset.x;
    hiX_ -= offset.x;
    loY_ -= offset.y;
    hiY_ -= offset.y;
    changeCount_ = changeCount;
}
