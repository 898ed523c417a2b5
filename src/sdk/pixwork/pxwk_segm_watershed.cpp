#include "sdk/pixwork/pxwk_segm_steps.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Markers: the pixels at least 70 % as far from the background as the deepest pixel of their own
// object within one object radius (at most kLocalReach pixels) around them. A round object gives one
// core; objects that touch over a neck, also a large and a small one, give one core each, as the
// depth each core is measured against is that of its own part.
constexpr int kLocalReach = 48;

cv::Mat DistanceMarkers(const cv::Mat& distance, const cv::Mat& mask) {
    cv::Mat objects, stats, centroids;
    const int objectCount = cv::connectedComponentsWithStats(mask, objects, stats, centroids, 8, CV_32S);
    std::vector<float> deepest(std::size_t(objectCount), 0.f);
    for (int y = 0; y < objects.rows; ++y) {
        const auto* o = objects.ptr<std::int32_t>(y);
        const auto* d = distance.ptr<float>(y);
        for (int x = 0; x < objects.cols; ++x)
            deepest[std::size_t(o[x])] = std::max(deepest[std::size_t(o[x])], d[x]);
    }
    cv::Mat cores = cv::Mat::zeros(mask.size(), CV_8U);
    for (int i = 1; i < objectCount; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const cv::Mat own = objects(box) == i;
        cv::Mat depth = cv::Mat::zeros(box.size(), CV_32F);
        distance(box).copyTo(depth, own);
        const int reach = std::clamp(int(std::ceil(deepest[std::size_t(i)])), 1, kLocalReach);
        cv::Mat local;
        cv::dilate(depth, local, cv::getStructuringElement(cv::MORPH_RECT, {2 * reach + 1, 2 * reach + 1}));
        cv::Mat core = (depth >= local * 0.7f) & own;
        cores(box).setTo(255, core);
    }
    cv::Mat markers;
    cv::connectedComponents(cores, markers, 8, CV_32S);
    return markers;
}

// Pixels of the mask that the flooding left on a watershed line join a labelled neighbour.
void CloseWatershedLines(cv::Mat& labels, const cv::Mat& mask) {
    for (int y = 0; y < labels.rows; ++y) {
        auto* row = labels.ptr<std::int32_t>(y);
        const auto* in = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < labels.cols; ++x) {
            if (row[x] > 0)
                continue;
            if (!in[x]) {
                row[x] = 0;
                continue;
            }
            std::int32_t found = 0;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy >= 0 && yy < labels.rows && xx >= 0 && xx < labels.cols)
                        found = std::max(found, labels.at<std::int32_t>(yy, xx));
                }
            row[x] = found;
        }
    }
}

} // namespace

cv::Mat LabelSegmObjects(const cv::Mat& mask, bool watershed) {
    cv::Mat labels;
    if (!watershed) {
        cv::connectedComponents(mask, labels, 8, CV_32S);
        return labels;
    }
    cv::Mat distance;
    cv::distanceTransform(mask, distance, cv::DIST_L2, cv::DIST_MASK_5);
    cv::Mat markers = DistanceMarkers(distance, mask);
    // The background is one more marker, so the flooding stays inside the objects.
    double peakCount = 0;
    cv::minMaxLoc(markers, nullptr, &peakCount);
    const int background = int(peakCount) + 1;
    markers.setTo(background, mask == 0);
    cv::Mat relief;
    cv::normalize(distance, relief, 0, 255, cv::NORM_MINMAX, CV_8U);
    cv::bitwise_not(relief, relief);
    cv::Mat relief3;
    cv::cvtColor(relief, relief3, cv::COLOR_GRAY2BGR);
    cv::watershed(relief3, markers);
    markers.setTo(0, markers == background);
    CloseWatershedLines(markers, mask);
    return markers;
}
