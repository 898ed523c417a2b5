#include "sdk/pixwork/pxwk_align.h"

#include "image/packed_dib.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>

namespace {

cv::Mat WrapRows(const std::uint8_t* bits, int width, int height) {
    return cv::Mat(height, width, CV_8UC3, const_cast<std::uint8_t*>(bits), dib_stride(width, 24));
}

cv::Mat GreyOf(const cv::Mat& bgr, double factor) {
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    if (factor < 1.0)
        cv::resize(grey, grey, cv::Size(), factor, factor, cv::INTER_AREA);
    grey.convertTo(grey, CV_32F, 1.0 / 255.0);
    return grey;
}

// Focus series move by a little: small scale, rotation and shear, a shift below an eighth.
bool PlausibleWarp(const cv::Mat& w, cv::Size size) {
    const double a = w.at<float>(0, 0), b = w.at<float>(0, 1), c = w.at<float>(1, 0), d = w.at<float>(1, 1);
    return std::fabs(a - 1) < 0.1 && std::fabs(d - 1) < 0.1 && std::fabs(b) < 0.05 && std::fabs(c) < 0.05 &&
           std::fabs(a - d) < 0.03 && std::fabs(w.at<float>(0, 2)) < size.width / 8.0 &&
           std::fabs(w.at<float>(1, 2)) < size.height / 8.0;
}

} // namespace

int pxwk_matcher(std::uint8_t* image, const std::uint8_t* reference, int width, int height) {
    if (image == nullptr || reference == nullptr || width < 8 || height < 8)
        return -1;
    const cv::Mat img = WrapRows(image, width, height);
    const cv::Mat ref = WrapRows(reference, width, height);
    // Matching runs on a reduced grey copy; the warp found there is scaled back up.
    const double factor = std::min(1.0, 512.0 / std::max(width, height));
    const cv::Mat refGrey = GreyOf(ref, factor);
    const cv::Mat imgGrey = GreyOf(img, factor);
    // Frames focused far apart correlate weakly, and a free affine fit then drifts: the shift is
    // found first, and the affine refinement is kept only when it is plausible and fits better.
    const cv::TermCriteria criteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 60, 1e-5);
    cv::Mat warp = cv::Mat::eye(2, 3, CV_32F);
    double rho = -1.0;
    try {
        rho =
            cv::findTransformECC(refGrey, imgGrey, warp, cv::MOTION_TRANSLATION, criteria, cv::noArray(), 5);
    } catch (const cv::Exception&) {
        return -1;
    }
    try {
        cv::Mat affine = warp.clone();
        const double affineRho =
            cv::findTransformECC(refGrey, imgGrey, affine, cv::MOTION_AFFINE, criteria, cv::noArray(), 5);
        if (affineRho >= rho && PlausibleWarp(affine, refGrey.size())) {
            warp = affine;
            rho = affineRho;
        }
    } catch (const cv::Exception&) {
        // keep the shift
    }
    if (!(rho > 0.2) || !PlausibleWarp(warp, refGrey.size()))
        return -1;
    warp.at<float>(0, 2) = float(warp.at<float>(0, 2) / factor);
    warp.at<float>(1, 2) = float(warp.at<float>(1, 2) / factor);
    cv::Mat aligned;
    cv::warpAffine(img, aligned, warp, img.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    cv::Mat target = WrapRows(image, width, height);
    aligned.copyTo(target);
    return 0;
}
