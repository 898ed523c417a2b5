/*
 * Finds the shift and scale of one frame against another by stepwise descent, from the coarsest
 * shared pyramid level to the finest. On each level Run repeats shift rounds until none helps,
 * then walks the scale, and returns to the shifts whenever the scale moved. The helpers share
 * found_, the best position so far, and change it only for a strictly lower cost, so the descent
 * cannot circle between equal positions.
 */
#include "composite/edf_shift_scale_search.h"

#include "composite/edf_align_cost.h"

#include <algorithm>
#include <cstdint>

namespace {

class ShiftScaleDescent {
public:
    ShiftScaleDescent(const EdfAlignPyramid& candidate, const EdfAlignPyramid& reference,
                      EdfWorkerPool& workers, const EdfFlag* runFlag)
        : candidate_(candidate), reference_(reference), workers_(workers), runFlag_(runFlag) {}

    EdfShiftScale Run();

private:
    bool Running() const { return edf_flag_set(runFlag_); }
    // The shift counts cells of the given level, so costs are comparable only within one level.
    std::int64_t Cost(int level, int dx, int dy, float scale) const {
        return ShiftScaleCost(candidate_.level[level], reference_.level[level], reference_.width[level],
                              reference_.height[level], dx, dy, scale, workers_);
    }
    bool ShiftRound(int level);
    bool ScaleWalk(int level);
    bool ScaleUp(int level, float start, float step, std::int64_t& best);
    bool ScaleDown(int level, float start, float step, std::int64_t startCost, std::int64_t& best);

    const EdfAlignPyramid& candidate_;
    const EdfAlignPyramid& reference_;
    EdfWorkerPool& workers_;
    const EdfFlag* runFlag_;
    // The shift is in cells of the level being searched; the scale is a ratio and holds for all
    // levels.
    EdfShiftScale found_;
};

// One round of single-cell shift trials, x then y; true when a trial beat the current position.
bool ShiftScaleDescent::ShiftRound(int level) {
    EdfShiftScale& r = found_;
    // Measured afresh, because the scale or the level may have changed since the last round.
    std::int64_t best = Cost(level, r.dx, r.dy, r.scale);
    bool improved = false;
    int bestDx = r.dx;
    for (int step : {-1, 1}) {
        const std::int64_t c = Cost(level, r.dx + step, r.dy, r.scale);
        if (c < best) {
            best = c;
            bestDx = r.dx + step;
            improved = true;
        }
    }
    // Set only after both trials, so each was measured from the same place. With costs 100 here,
    // 90 at -1 and 80 at +1, the step is +1. The y trials then start from the new dx and must beat
    // 80.
    r.dx = bestDx;
    int bestDy = r.dy;
    for (int step : {-1, 1}) {
        const std::int64_t c = Cost(level, r.dx, r.dy + step, r.scale);
        if (c < best) {
            best = c;
            bestDy = r.dy + step;
            improved = true;
        }
    }
    r.dy = bestDy;
    return improved;
}

// Walks up in scale while the cost falls; stops at the first rise.
bool ShiftScaleDescent::ScaleUp(int level, float start, float step, std::int64_t& best) {
    bool took = false;
    for (int k = 1; k < 100000 && Running(); ++k) {
        // Computed from start each time, so rounding errors do not add up over many steps.
        const float s = start + float(k) * step;
        const std::int64_t cost = Cost(level, found_.dx, found_.dy, s);
        if (cost < best) {
            best = cost;
            found_.scale = s;
            // Equal costs are walked across, unless they are out of range. From 50, the costs 48,
            // 48, 47, 49 take steps 1 and 3 and stop at 4.
            took = true;
        } else if (cost > best || cost >= kEdfAlignOutOfRange) {
            break;
        }
    }
    return took;
}

// Walks down in scale while the cost does not rise from step to step; takes what beats the best.
bool ShiftScaleDescent::ScaleDown(int level, float start, float step, std::int64_t startCost,
                                  std::int64_t& best) {
    bool took = false;
    // Compared step by step from the start, not with the upward walk's best. With 50 at the start
    // and 40 found upwards, the costs 45, 42, 38, 41 pass two steps, take 38 and then stop.
    std::int64_t previous = startCost;
    for (int k = 1; k < 100000 && Running(); ++k) {
        const float s = start - float(k) * step;
        const std::int64_t cost = Cost(level, found_.dx, found_.dy, s);
        if (cost > previous || cost >= kEdfAlignOutOfRange)
            break;
        if (cost < previous && cost < best) {
            best = cost;
            found_.scale = s;
            took = true;
        }
        previous = cost;
    }
    return took;
}

// Scale steps of one cell at the level's longer border; true when a step was taken.
bool ShiftScaleDescent::ScaleWalk(int level) {
    const float size = float(std::max(reference_.width[level], reference_.height[level]));
    // This is 2 / size: for 100 cells 0.02, which over half the length, 50 cells, amounts to one
    // cell.
    const float step = (size + 2.0f) / size - 1.0f;
    // Kept aside because ScaleUp may change found_.scale, and both walks have to leave from the
    // same point.
    const float start = found_.scale;
    const std::int64_t startCost = Cost(level, found_.dx, found_.dy, start);
    std::int64_t best = startCost;
    const bool up = ScaleUp(level, start, step, best);
    const bool down = ScaleDown(level, start, step, startCost, best);
    return up || down;
}

EdfShiftScale ShiftScaleDescent::Run() {
    for (int level = std::min(candidate_.count, reference_.count) - 1; level >= 0; --level) {
        for (;;) {
            if (!Running())
                return found_;
            while (ShiftRound(level) && Running()) {
            }
            if (!ScaleWalk(level))
                break;
        }
        // A shift of 3 cells on level 2 becomes 6 on level 1 and 12 on level 0. Level 0 is the
        // full result and is not doubled.
        if (level > 0) {
            found_.dx *= 2;
            found_.dy *= 2;
        }
    }
    while (Running() && ShiftRound(0)) {
    }
    return found_;
}

} // namespace

EdfShiftScale SearchShiftScale(const EdfAlignPyramid& candidate, const EdfAlignPyramid& reference,
                               EdfWorkerPool& workers, const EdfFlag* runFlag) {
    // The searcher holds references to both pyramids and the pool, and lives only for this call.
    return ShiftScaleDescent(candidate, reference, workers, runFlag).Run();
}
