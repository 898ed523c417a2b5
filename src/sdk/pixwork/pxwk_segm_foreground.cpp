/*
 * Makes the mask of object pixels, by level ranges for the two histogram methods and by Otsu's
 * threshold for the others, and can close the holes in such a mask.
 */
#include "sdk/pixwork/pxwk_segm_steps.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Otsu's threshold (Otsu 1979); the watershed takes the smaller class as objects.
cv::Mat OtsuMask(const cv::Mat& bgr, SegmMethod method) {
    cv::Mat grey, mask;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    const double level = cv::threshold(grey, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    (void)level;
    bool brightObjects = method == SegmMethod::OtsuBright;
    // With 600 of 1000 pixels bright, 1200 exceeds 1000 and the dark ones become the objects; an
    // even split takes the bright ones.
    if (method == SegmMethod::Watershed)
        brightObjects = cv::countNonZero(mask) * 2 <= int(mask.total());
    if (!brightObjects)
        cv::bitwise_not(mask, mask);
    return mask;
}

cv::Mat RangeMask(const cv::Mat& bgr, SegmMethod method, const SegmParams& params) {
    cv::Mat channels;
    if (method == SegmMethod::HsvHistogram)
        cv::cvtColor(bgr, channels, cv::COLOR_BGR2HSV_FULL);
    else
        channels = bgr;
    // Library channel k (red, green, blue or value, saturation, hue) is Mat channel 3 - k.
    cv::Scalar low, high;
    for (int k = 0; k < 3; ++k) {
        // The low end is clamped before the range is added: value -10 with range 30 gives 0..30,
        // not 0..20.
        const int lo = std::clamp(params.value[k], 0, 255);
        low[2 - k] = lo;
        high[2 - k] = std::clamp(lo + params.range[k], 0, 255);
    }
    cv::Mat mask;
    cv::inRange(channels, low, high, mask);
    return mask;
}

} // namespace

cv::Mat SegmForeground(const cv::Mat& bgr, SegmMethod method, const SegmParams& params) {
    if (method == SegmMethod::RgbHistogram || method == SegmMethod::HsvHistogram)
        return RangeMask(bgr, method, params);
    return OtsuMask(bgr, method);
}

void FillSegmHoles(cv::Mat& mask) {
    cv::Mat padded;
    // The added zero border joins the outer background all round, so the seed at (0, 0) reaches it
    // even where objects touch the image edge.
    cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    // The default 4-connected fill cannot slip diagonally through an 8-connected outline; what is
    // not 128 afterwards is object or hole.
    cv::floodFill(padded, cv::Point(0, 0), 128);
    cv::Mat inner = padded(cv::Rect(1, 1, mask.cols, mask.rows));
    mask.setTo(255, inner != 128);
}
