/*
 * Narrows an angle round by round, keeping the shift and scale found at the best probe. Run sets
 * the first step and repeats Round until it reports the end, the run flag clears or the round
 * limit is reached. Each Round passes its costs on to the next, which uses them both to decide
 * whether to go on and as its centre.
 */
#include "composite/edf_rotation_search.h"

#include "composite/edf_align_cost.h"
#include "composite/edf_align_resample.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kTurn = 6.28318;
constexpr int kMaxRounds = 64;

struct Probe {
    std::int64_t cost = kEdfAlignOutOfRange;
    EdfShiftScale found;
};

class RotationSearch {
public:
    RotationSearch(const EdfRotationSearchInput& input, const EdfRotationSearchScratch& scratch,
                   EdfWorkerPool& workers, const EdfFlag* runFlag)
        : in_(input), scratch_(scratch), workers_(workers), runFlag_(runFlag) {}

    EdfAlignTransform Run();

private:
    bool Running() const { return edf_flag_set(runFlag_); }
    Probe ProbeAt(double angle);
    // Whether the last round still changed the costs by more than a thousandth.
    bool StillMoving() const {
        // Compares the three costs of the previous round with each other. The division is whole: a
        // centre cost of 50000 allows differences up to 50, while below 1000 any difference keeps
        // the search going.
        return std::llabs(centreBefore_ - lowerBefore_) > centreBefore_ / 1000 ||
               std::llabs(centreBefore_ - upperBefore_) > centreBefore_ / 1000;
    }
    // One round; false when the search has ended.
    bool Round();
    void MoveToParabolaVertex(const Probe& lower, const Probe& upper, std::int64_t bestCost);

    const EdfRotationSearchInput& in_;
    const EdfRotationSearchScratch& scratch_;
    EdfWorkerPool& workers_;
    const EdfFlag* runFlag_;

    double angle_ = 0.0;
    double step_ = 0.0;
    Probe centre_;
    bool centreKnown_ = false;
    std::int64_t centreBefore_ = 1;
    std::int64_t lowerBefore_ = kEdfAlignOutOfRange;
    std::int64_t upperBefore_ = kEdfAlignOutOfRange;
    EdfShiftScale current_;
    bool lost_ = false;
};

// Each probe overwrites both scratch planes, so probes must run one after another and only the
// cost and the found shift and scale outlive them.
Probe RotationSearch::ProbeAt(double angle) {
    RotatePlaneNearest(in_.candidate, scratch_.rotated, in_.width, in_.height, angle, workers_);
    const EdfAlignPyramid candidate =
        BuildAlignPyramid(scratch_.rotated, in_.width, in_.height, scratch_.pyramid, workers_);
    Probe p;
    p.found = SearchShiftScale(candidate, *in_.referencePyramid, workers_, runFlag_);
    p.cost = DiscShiftScaleCost(scratch_.rotated, in_.reference, in_.width, in_.height, p.found.dx,
                                p.found.dy, p.found.scale, workers_);
    return p;
}

// The vertex of the parabola through the three costs, when it lies within half a step.
void RotationSearch::MoveToParabolaVertex(const Probe& lower, const Probe& upper, std::int64_t bestCost) {
    // Costs with no curvature would make the divisor below zero.
    if (lower.cost + upper.cost == 2 * bestCost)
        return;
    const double half = step_ / 2;
    // With step 0.02 and costs 100, 80 and 140 (lower, centre, upper), the vertex lies 40 * 0.01 /
    // 80 = 0.005 below angle_. When a side won, the quotient comes to half a step, rounding aside,
    // which the strict bounds below turn away.
    const double vertex =
        double(lower.cost - upper.cost) * half / double(upper.cost + lower.cost - 2 * bestCost) + angle_;
    if (angle_ - half < vertex && vertex < angle_ + half) {
        if (half > std::fabs(angle_ - vertex))
            step_ = half;
        angle_ = vertex;
    }
}

bool RotationSearch::Round() {
    // Differences stay 64-bit: a 32-bit view of them could end the search at random.
    if (!StillMoving())
        return false;
    const Probe lower = ProbeAt(angle_ - step_);
    const Probe upper = ProbeAt(angle_ + step_);
    // Only the first round probes the centre; later ones reuse the best cost of the round before,
    // saving a third probe.
    if (!centreKnown_) {
        centre_ = ProbeAt(angle_);
        centreKnown_ = true;
    }
    Probe best = centre_;
    double bestAngle = angle_;
    if (lower.cost < best.cost) {
        best = lower;
        bestAngle = angle_ - step_;
    }
    if (upper.cost < best.cost) {
        best = upper;
        bestAngle = angle_ + step_;
    }
    // A side replaces the centre only when strictly cheaper, so equal costs here mean the centre
    // was kept.
    const bool centreWon = best.cost == centre_.cost;
    angle_ = bestAngle;
    current_ = best.found;
    MoveToParabolaVertex(lower, upper, best.cost);
    if (centreWon)
        step_ /= 2;
    // In thousandths of a degree: the search ends once the step is finer than one.
    if (step_ * 360000.0 / kTurn < 1.0)
        return false;
    lowerBefore_ = lower.cost;
    upperBefore_ = upper.cost;
    if (std::fabs(angle_) * 36000.0 / kTurn > 4500.0) {
        lost_ = true;
        return false;
    }
    // The old centre cost must be saved before it is overwritten, so that StillMoving compares
    // costs of one round.
    centreBefore_ = centre_.cost;
    centre_.cost = best.cost;
    centre_.found = current_;
    return true;
}

EdfAlignTransform RotationSearch::Run() {
    step_ = double(float(in_.maxAngleHundredths) * 7.284f / 36000.0f);
    for (int round = 0; round < kMaxRounds && Running(); ++round)
        if (!Round())
            break;
    if (lost_)
        return {};
    // After a parabola move the angle is the vertex, while shift and scale come from the best
    // probe.
    return {current_.dx, current_.dy, double(current_.scale), angle_};
}

} // namespace

EdfAlignTransform SearchRotation(const EdfRotationSearchInput& input, const EdfRotationSearchScratch& scratch,
                                 EdfWorkerPool& workers, const EdfFlag* runFlag) {
    return RotationSearch(input, scratch, workers, runFlag).Run();
}
