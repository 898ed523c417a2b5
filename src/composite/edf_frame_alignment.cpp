#include "composite/edf_frame_alignment.h"

#include "composite/edf_align_resample.h"
#include "composite/edf_colour_equalisation.h"
#include "composite/edf_frame_planes.h"
#include "composite/edf_registration_check.h"

#include <algorithm>

namespace {

constexpr int kSource = kPlaneScratch0; // a frame's copy while it is resampled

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

} // namespace

EdfStackRegistration AlignFrameStack(const EdfStepContext& step, int frameCount,
                                     const EdfAlignOptions& options) {
    if (options.mode == EdfAlignNone || frameCount < 2)
        return {};
    EqualizeFrameColours(step, frameCount);
    const auto greyOf = [&step](int k) {
        const EdfPlaneLease plane(step.planes, k);
        return plane ? EdfReducedGreyOfPlane(plane.cells(), step.frame) : cv::Mat();
    };
    EdfStackRegistration registration =
        EdfRegisterStack(frameCount, greyOf, step.frame.width, step.frame.height,
                         EdfRegistrationOptionsOf(options), step.runFlag);
    if (registration.toFrame.empty() || !step.running())
        return {};
    if (!registration.leftOut.empty())
        DropLeftOutFrames(step, registration, frameCount);
    ResampleFrames(step, registration);
    return registration;
}
