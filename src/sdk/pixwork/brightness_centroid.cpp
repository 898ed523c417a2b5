#include "sdk/pixwork/brightness_centroid.h"

#include "sdk/pixwork/star_detection.h"

#include <opencv2/imgproc.hpp>

std::optional<cv::Point2d> BrightnessCentroid(const cv::Mat& grey) {
    if (grey.empty() || grey.type() != CV_8UC1)
        return std::nullopt;
    const SkyLevel sky = MeasureSky(grey);
    cv::Mat above;
    // Only what stands clearly above the sky weighs: the noise of a wide sky would pull to the middle.
    cv::subtract(grey, cv::Scalar(std::min(254.0, double(sky.median + 3 * sky.sigma))), above);
    const cv::Moments m = cv::moments(above, false);
    if (m.m00 <= 0)
        return std::nullopt;
    return cv::Point2d(m.m10 / m.m00, m.m01 / m.m00);
}
