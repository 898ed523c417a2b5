#include "composite/edf_frame_alignment.h"

#include "composite/edf_align_pyramid.h"
#include "composite/edf_align_resample.h"
#include "composite/edf_colour_equalisation.h"
#include "composite/edf_frame_planes.h"
#include "composite/edf_rotation_search.h"

#include <functional>
#include <utility>

namespace {

// Work planes of alignment.
constexpr int kReferenceLevels = kPlaneScratch0;     // the reference frame's coarser levels
constexpr int kCandidateLevels = kPlaneScratch0 + 1; // the candidate's coarser levels
constexpr int kRotated = kPlaneScratch0 + 2;         // a rotated candidate
constexpr int kSource = kPlaneScratch0 + 3;          // a frame's copy while it is resampled

struct NeighbourPair {
    const std::uint32_t* candidate;
    const std::uint32_t* reference;
    const EdfAlignPyramid& referencePyramid;
    std::uint32_t* candidateLevels; // where the candidate's own pyramid goes
};

struct PairMatch {
    EdfAlignTransform transform;
    EdfAlignPyramid candidatePyramid; // the next pair's reference
};

using PairMatcher = std::function<PairMatch(const NeighbourPair&)>;

// Matches frame k onto frame k - 1 for every k while both are held; false when a frame plane could
// not be had or the run was cancelled.
bool MatchNeighbours(const EdfStepContext& step, int frameCount, const PairMatcher& match,
                     std::vector<EdfAlignTransform>& transforms) {
    EdfPlanePool& planes = step.planes;
    std::uint32_t* referenceLevels = planes.Bound(kReferenceLevels);
    std::uint32_t* candidateLevels = planes.Bound(kCandidateLevels);
    const std::uint32_t* reference = planes.Acquire(0);
    if (reference == nullptr)
        return false;
    const int width = step.frame.paddedWidth, height = step.frame.paddedHeight;
    EdfAlignPyramid referencePyramid =
        BuildAlignPyramid(reference, width, height, referenceLevels, step.workers);
    for (int k = 1; k < frameCount; ++k) {
        const std::uint32_t* candidate = planes.Acquire(k);
        if (candidate == nullptr || !step.running()) {
            planes.ReleaseKept(k);
            planes.ReleaseKept(k - 1);
            return false;
        }
        const PairMatch m = match({candidate, reference, referencePyramid, candidateLevels});
        transforms[std::size_t(k)] = m.transform;
        planes.ReleaseKept(k - 1);
        std::swap(referenceLevels, candidateLevels);
        referencePyramid = m.candidatePyramid;
        reference = candidate;
        if (k == frameCount - 1)
            planes.ReleaseKept(k);
    }
    return true;
}

void MirrorAllMargins(const EdfStepContext& step, int frameCount) {
    for (int k = 0; k < frameCount; ++k)
        MirrorFramePlaneMargins(step.planes, k, step.frame);
}

// Frame k goes onto the last frame through the transforms of k + 1 .. last.
void ResampleShiftScaleChain(const EdfStepContext& step, int frameCount,
                             const std::vector<EdfAlignTransform>& transforms) {
    EdfFrameWarp warp;
    for (int k = frameCount - 2; k >= 0 && step.running(); --k) {
        const EdfAlignTransform& next = transforms[std::size_t(k + 1)];
        warp.dx -= next.dx;
        warp.dy -= next.dy;
        warp.scale *= float(next.scale);
        if (warp.dx == 0 && warp.dy == 0 && warp.scale > 0.9999f && warp.scale < 1.0001f)
            continue;
        {
            EdfPlaneLease plane(step.planes, k);
            if (plane)
                ResampleShiftScale(plane.cells(), step.planes.Bound(kSource), step.frame, warp, step.workers);
        }
        MirrorFramePlaneMargins(step.planes, k, step.frame);
    }
    MirrorAllMargins(step, frameCount);
}

void ResampleRotationChain(const EdfStepContext& step, int frameCount,
                           const std::vector<EdfAlignTransform>& transforms) {
    const int width = step.frame.paddedWidth, height = step.frame.paddedHeight;
    int dx = 0, dy = 0;
    double inverseScale = 1.0, angle = 0.0;
    for (int k = frameCount - 2; k >= 0 && step.running(); --k) {
        const EdfAlignTransform& next = transforms[std::size_t(k + 1)];
        dx -= next.dx;
        dy -= next.dy;
        inverseScale *= 1.0 / next.scale;
        angle -= next.angle;
        const EdfRotatedWarp warp{dx,
                                  dy,
                                  width / 2,
                                  height / 2,
                                  int(inverseScale * 10000.0),
                                  36000 - int(angle * 36000.0 / 6.28318)};
        EdfPlaneLease plane(step.planes, k);
        if (plane && warp.scaleCode > 0)
            ResampleRotated(plane.cells(), step.planes.Bound(kSource), width, height, warp, step.workers);
    }
    MirrorAllMargins(step, frameCount);
}

} // namespace

namespace {

using ChainResampler = void (*)(const EdfStepContext&, int, const std::vector<EdfAlignTransform>&);

// Pins the work planes, matches the neighbours and, when all were matched, resamples the frames.
std::vector<EdfAlignTransform> AlignStack(const EdfStepContext& step, int frameCount,
                                          std::vector<int> workPlanes, const PairMatcher& match,
                                          ChainResampler resample) {
    if (frameCount < 2)
        return {};
    std::vector<EdfAlignTransform> transforms(static_cast<std::size_t>(frameCount));
    const EdfPlanePins pins(step.planes, std::move(workPlanes));
    if (!pins.complete())
        return transforms;
    if (MatchNeighbours(step, frameCount, match, transforms) && step.running())
        resample(step, frameCount, transforms);
    return transforms;
}

} // namespace

std::vector<EdfAlignTransform> AlignShiftScale(const EdfStepContext& step, int frameCount) {
    const int width = step.frame.paddedWidth, height = step.frame.paddedHeight;
    auto match = [&](const NeighbourPair& pair) {
        const EdfAlignPyramid candidate =
            BuildAlignPyramid(pair.candidate, width, height, pair.candidateLevels, step.workers);
        const EdfShiftScale found =
            SearchShiftScale(candidate, pair.referencePyramid, step.workers, step.runFlag);
        return PairMatch{{found.dx, found.dy, double(found.scale), 0.0}, candidate};
    };
    return AlignStack(step, frameCount, {kReferenceLevels, kCandidateLevels, kSource}, match,
                      &ResampleShiftScaleChain);
}

std::vector<EdfAlignTransform> AlignShiftScaleRotate(const EdfStepContext& step, int frameCount,
                                                     int maxAngleHundredths) {
    const int width = step.frame.paddedWidth, height = step.frame.paddedHeight;
    auto match = [&](const NeighbourPair& pair) {
        const EdfRotationSearchInput input{pair.candidate, pair.reference, &pair.referencePyramid,
                                           width,          height,         maxAngleHundredths};
        const EdfRotationSearchScratch scratch{step.planes.Bound(kRotated), pair.candidateLevels};
        const EdfAlignTransform found = SearchRotation(input, scratch, step.workers, step.runFlag);
        return PairMatch{
            found, BuildAlignPyramid(pair.candidate, width, height, pair.candidateLevels, step.workers)};
    };
    return AlignStack(step, frameCount, {kReferenceLevels, kCandidateLevels, kRotated, kSource}, match,
                      &ResampleRotationChain);
}

std::vector<EdfAlignTransform> AlignFrameStack(const EdfStepContext& step, int frameCount,
                                               const EdfAlignOptions& options) {
    if (options.mode == EdfAlignNone)
        return {};
    EqualizeFrameColours(step, frameCount);
    if (!step.running())
        return {};
    if (options.mode == EdfAlignShiftScale)
        return AlignShiftScale(step, frameCount);
    return AlignShiftScaleRotate(step, frameCount, options.maxRotationTenths * 10);
}
