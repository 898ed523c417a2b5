#include "composite/edf_frame_alignment.h"

#include "composite/edf_align_resample.h"
#include "composite/edf_colour_equalisation.h"
#include "composite/edf_frame_planes.h"
#include "composite/edf_registration_check.h"

#include <numbers>

namespace {

constexpr int kSource = kPlaneScratch0; // a frame's copy while it is resampled

EdfStackRegistrationOptions RegistrationOptionsOf(const EdfAlignOptions& options) {
    EdfStackRegistrationOptions r;
    r.rotation = options.mode == EdfAlignShiftScaleRotate;
    r.maxRotationRadians = options.maxRotationTenths * std::numbers::pi / 1800.0;
    return r;
}

// The reduced grey levels registration matches on; empty when a plane could not be had.
std::vector<cv::Mat> FrameGreys(const EdfStepContext& step, int frameCount) {
    std::vector<cv::Mat> greys;
    for (int k = 0; k < frameCount && step.running(); ++k) {
        const EdfPlaneLease plane(step.planes, k);
        if (!plane)
            return {};
        greys.push_back(EdfReducedGreyOfPlane(plane.cells(), step.frame));
    }
    return greys;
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

} // namespace

EdfStackRegistration AlignFrameStack(const EdfStepContext& step, int frameCount,
                                     const EdfAlignOptions& options) {
    if (options.mode == EdfAlignNone || frameCount < 2)
        return {};
    EqualizeFrameColours(step, frameCount);
    const std::vector<cv::Mat> greys = FrameGreys(step, frameCount);
    if (int(greys.size()) != frameCount || !step.running())
        return {};
    EdfStackRegistration registration = EdfRegisterStack(greys, step.frame.width, step.frame.height,
                                                         RegistrationOptionsOf(options), step.runFlag);
    if (!step.running())
        return {};
    ResampleFrames(step, registration);
    return registration;
}
