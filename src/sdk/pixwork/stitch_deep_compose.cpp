/*
 * Composes a panorama from deep samples with the cameras of a stitcher that has already estimated
 * its transform. Images and masks are warped at full size, gains are fitted on the warped set, and
 * the samples are scaled into the blender's signed 16-bit range, blended and scaled back. The
 * corners that warping returns place the images in each of these later steps.
 */
#include "sdk/pixwork/stitch_deep_compose.h"

#include "sdk/pixwork/stitch_exposure.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// The panorama's scale: the median focal length of the cameras, in single precision as the stitcher
// takes it (a different rounding moves the panorama's edges by a pixel).
float MedianFocal(const std::vector<cv::detail::CameraParams>& cameras) {
    std::vector<double> focals;
    for (const cv::detail::CameraParams& c : cameras)
        focals.push_back(c.focal);
    // Needs at least one camera, which the caller checks. Focals 800, 900, 1000 and 1100 give 950.
    std::sort(focals.begin(), focals.end());
    const std::size_t n = focals.size();
    return n % 2 == 1 ? float(focals[n / 2]) : float(focals[n / 2 - 1] + focals[n / 2]) * 0.5f;
}

} // namespace

cv::Mat ComposeDeepPanorama(const cv::Stitcher& stitcher, const cv::Ptr<cv::WarperCreator>& warperCreator,
                            const std::vector<cv::Mat>& images, StitchExposureCompensation exposureKind,
                            int bands, double sampleMax) {
    const std::vector<int> placed = stitcher.component();
    std::vector<cv::detail::CameraParams> cameras = stitcher.cameras();
    if (placed.empty() || cameras.size() != placed.size() || stitcher.workScale() <= 0)
        return {};
    // The cameras were estimated on work-scale copies; the panorama is composed at full size.
    const double aspect = 1.0 / stitcher.workScale();
    // At work scale 0.5 the aspect is 2, so a median focal of 600 gives a warper scale of 1200.
    const cv::Ptr<cv::detail::RotationWarper> warper =
        warperCreator->create(float(double(MedianFocal(cameras)) * aspect));
    const std::size_t n = placed.size();
    std::vector<cv::Mat> warped(n), masks(n);
    std::vector<cv::Point> corners(n);
    std::vector<cv::Point2d> places(n);
    std::vector<cv::Size> sizes(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Refers to the local copy, so the stitcher's own cameras stay unscaled.
        cv::detail::CameraParams& camera = cameras[i];
        camera.focal *= aspect;
        camera.ppx *= aspect;
        camera.ppy *= aspect;
        cv::Mat k, r;
        // The warper accepts these matrices only in single precision.
        camera.K().convertTo(k, CV_32F);
        camera.R.convertTo(r, CV_32F);
        // cameras runs parallel to placed, while images holds every input, hence the lookup.
        const cv::Mat& image = images[std::size_t(placed[i])];
        corners[i] = warper->warp(image, k, r, cv::INTER_LINEAR, cv::BORDER_REFLECT, warped[i]);
        // Nearest sampling with a constant border keeps the mask at 0 or 255 and marks what lies
        // outside the image; the image itself is reflected so that no black mixes into its edges.
        const cv::Mat whole(image.size(), CV_8U, cv::Scalar(255));
        warper->warp(whole, k, r, cv::INTER_NEAREST, cv::BORDER_CONSTANT, masks[i]);
        places[i] = cv::Point2d(corners[i]);
        sizes[i] = warped[i].size();
    }
    const cv::Ptr<cv::detail::ExposureCompensator> exposure =
        FitStitchExposure(exposureKind, warped, masks, places, sampleMax);
    const std::vector<cv::Mat> gains = StitchGains(exposure);
    const cv::Ptr<cv::detail::Blender> blender = MakeStitchBlender(bands);
    blender->prepare(corners, sizes);
    std::vector<cv::Rect> rects;
    for (std::size_t i = 0; i < n; ++i)
        rects.emplace_back(corners[i], sizes[i]);
    // With sampleMax 65535 and two images over one pixel, the scale is 29490.3 / 131070, about
    // 0.225.
    const double scale = DeepBlendScale(sampleMax, rects);
    for (std::size_t i = 0; i < n; ++i) {
        // Without exposure compensation there are no gains, and an empty matrix means scaling
        // only.
        blender->feed(DeepForBlender(warped[i], i < gains.size() ? gains[i] : cv::Mat(), scale), masks[i],
                      corners[i]);
        warped[i].release();
    }
    cv::Mat blended, blendedMask;
    blender->blend(blended, blendedMask);
    return DeepFromBlender(blended, scale, sampleMax);
}
