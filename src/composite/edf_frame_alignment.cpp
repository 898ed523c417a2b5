#include "composite/edf_frame_alignment.h"

#include "composite/edf_align_resample.h"
#include "composite/edf_colour_equalisation.h"
#include "composite/edf_frame_planes.h"
#include "composite/edf_registration_check.h"
#include "composite/edf_working_memory.h"

#include <algorithm>

namespace {

constexpr int kSource = kPlaneScratch0; // a frame's copy while it is resampled

// What a moved frame has from outside its picture is the edge of its picture drawn out, which the
// fusion's coarse levels would spread far into the view (a sky shading from top to bottom turned a
// level or two off across whole regions). It takes the reference frame's colours there, which
// cover the whole view: the frames then differ only where they show the picture differently.
void FillOutsideFromReference(const EdfStepContext& step, const EdfStackRegistration& registration) {
    const int reference = registration.reference;
    if (reference < 0 || std::size_t(reference) >= registration.toFrame.size() ||
        !EdfIsIdentity(registration.toFrame[std::size_t(reference)], step.frame.width, step.frame.height))
        return;
    for (std::size_t k = 0; k < registration.toFrame.size() && step.running(); ++k) {
        if (int(k) == reference ||
            EdfIsIdentity(registration.toFrame[k], step.frame.width, step.frame.height))
            continue;
        {
            const EdfPlanePins pins(step.planes, {int(k), reference});
            if (!pins.complete())
                return;
            FillOutsideFrom(step.planes.Bound(int(k)), step.planes.Bound(reference), step.frame,
                            step.workers);
        }
        MirrorFramePlaneMargins(step.planes, int(k), step.frame);
    }
}

bool MovesAnyFrame(const EdfStepContext& step, const EdfStackRegistration& registration) {
    return std::any_of(registration.toFrame.begin(), registration.toFrame.end(), [&](const cv::Matx23d& map) {
        return !EdfIsIdentity(map, step.frame.width, step.frame.height);
    });
}

void ResampleFrames(const EdfStepContext& step, const EdfStackRegistration& registration) {
    const EdfPlanePins pins(step.planes, {kSource});
    if (!pins.complete())
        return;
    for (std::size_t k = 0; k < registration.toFrame.size() && step.running(); ++k) {
        const cv::Matx23d& map = registration.toFrame[k];
        if (EdfIsIdentity(map, step.frame.width, step.frame.height))
            continue;
        {
            EdfPlaneLease plane(step.planes, int(k));
            if (plane)
                ResampleAffine(plane.cells(), step.planes.Bound(kSource), step.frame, map, step.workers);
        }
        MirrorFramePlaneMargins(step.planes, int(k), step.frame);
    }
}

// The frames the registration left out go from the planes: each stacked frame moves down to its
// place among the stacked ones, so that the steps after alignment see those alone.
void DropLeftOutFrames(const EdfStepContext& step, const EdfStackRegistration& registration, int frameCount) {
    for (std::size_t i = 0; i < registration.frames.size(); ++i) {
        const int from = registration.frames[i];
        if (from == int(i))
            continue;
        const EdfPlanePins pins(step.planes, {int(i), from});
        if (!pins.complete())
            return;
        std::copy_n(step.planes.Bound(from), step.planes.cellsPerPlane(), step.planes.Bound(int(i)));
    }
    for (int k = int(registration.frames.size()); k < frameCount; ++k)
        step.planes.Discard(k);
}

// The registration's working pictures come from the working memory, whose pages go back before
// the frames are resampled.
EdfStackRegistration RegisterFrames(const EdfStepContext& step, int frameCount,
                                    const EdfAlignOptions& options) {
    const EdfWorkingMemoryScope working;
    const auto greyOf = [&step](int k) {
        const EdfPlaneLease plane(step.planes, k);
        return plane ? EdfReducedGreyOfPlane(plane.cells(), step.frame) : cv::Mat();
    };
    return EdfRegisterStack(frameCount, greyOf, step.frame.width, step.frame.height,
                            EdfRegistrationOptionsOf(options), step.runFlag);
}

} // namespace

EdfStackRegistration AlignFrameStack(const EdfStepContext& step, int frameCount,
                                     const EdfAlignOptions& options) {
    if (options.mode == EdfAlignNone || frameCount < 2)
        return {};
    EdfStackRegistration registration = RegisterFrames(step, frameCount, options);
    if (!step.running())
        return {};
    if (registration.toFrame.empty()) {
        EqualizeFrameColours(step, frameCount);
        return {};
    }
    if (!registration.leftOut.empty())
        DropLeftOutFrames(step, registration, frameCount);
    const bool moved = MovesAnyFrame(step, registration);
    if (moved)
        ResampleFrames(step, registration);
    // Equalised once the frames lie on each other, over the view they share: the registration's
    // measures do not change with a frame's gain, and a drifting frame's own view is no measure of
    // its lighting.
    EqualizeFrameColours(step, int(registration.frames.size()),
                         moved ? EdfEqualisationArea::SharedView : EdfEqualisationArea::WholePlane);
    // After the equalisation: the reference's colours are already in its light.
    FillOutsideFromReference(step, registration);
    return registration;
}
