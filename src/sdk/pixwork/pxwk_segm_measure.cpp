/*
 * Turns a label image into object rows and draws labels onto a picture. MeasureSegmObjects finds
 * each label's bounding box, measures the label inside it, applies the area and perimeter limits
 * and then rewrites the labels to match the rows kept. DrawSegmResult only reads the labels, so it
 * can be run again on any measured state.
 */
#include "sdk/pixwork/pxwk_segm_steps.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

// maxX stays -1 until the label's first pixel is met, which is how LabelBoxes fills `order`
// without duplicates.
struct LabelBox {
    int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
};

// Bounding boxes of the labels, and the labels in the order their first pixel is met.
std::vector<LabelBox> LabelBoxes(const cv::Mat& labels, int count, std::vector<int>& order) {
    std::vector<LabelBox> boxes(std::size_t(count) + 1);
    for (int y = 0; y < labels.rows; ++y) {
        const auto* row = labels.ptr<std::int32_t>(y);
        for (int x = 0; x < labels.cols; ++x) {
            const int l = row[x];
            if (l <= 0)
                continue;
            LabelBox& b = boxes[std::size_t(l)];
            if (b.maxX < 0)
                order.push_back(l);
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    }
    return boxes;
}

// Axes of the ellipse with the object's second moments (as regionprops reports them).
void MomentEllipse(const cv::Moments& m, float& major, float& minor) {
    const double a = m.mu20 / m.m00, b = m.mu11 / m.m00, c = m.mu02 / m.m00;
    // The axes come from the eigenvalues of the covariance matrix and are full lengths: a = 25, b
    // = 0, c = 4 gives root 21, eigenvalues 25 and 4, and axes 20 and 8. The clamp at 0 below
    // keeps rounding from putting a negative number under the square root.
    const double root = std::sqrt(4 * b * b + (a - c) * (a - c));
    major = float(4 * std::sqrt(std::max(0.0, (a + c + root) / 2)));
    minor = float(4 * std::sqrt(std::max(0.0, (a + c - root) / 2)));
}

// Both ends are included, and a maximum of 0 does not mean unlimited: as an area limit it drops
// every object.
bool Within(double value, double minimum, double maximum) {
    return value >= minimum && value <= maximum;
}

SegmResultRow MeasureOne(const cv::Mat& labels, int label, const LabelBox& box, const SegmParams& params) {
    const cv::Rect roi(box.minX, box.minY, box.maxX - box.minX + 1, box.maxY - box.minY + 1);
    cv::Mat object = labels(roi) == label;
    // The binary flag counts each 255 as 1, so m00 is the pixel count; it is above 0, as only
    // labels that were met get here.
    const cv::Moments m = cv::moments(object, true);
    SegmResultRow row;
    row.area = m.m00;
    row.centreX = float(m.m10 / m.m00 + roi.x);
    row.centreY = float(m.m01 / m.m00 + roi.y);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(object, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    std::size_t longest = 0;
    // Should a label consist of several separate parts, the longest outer contour stands for it.
    // Its length runs through pixel centres, so a 3x3 square has perimeter 8.
    for (std::size_t i = 1; i < contours.size(); ++i)
        if (contours[i].size() > contours[longest].size())
            longest = i;
    if (!contours.empty())
        row.perimeter = cv::arcLength(contours[longest], true);
    if (params.shapeFit == int(ShapeFit::Circle) && !contours.empty()) {
        cv::Point2f centre;
        cv::minEnclosingCircle(contours[longest], centre, row.fit1);
    } else if (params.shapeFit == int(ShapeFit::Ellipse)) {
        MomentEllipse(m, row.fit1, row.fit2);
    }
    return row;
}

} // namespace

std::vector<SegmResultRow> MeasureSegmObjects(cv::Mat& labels, const SegmParams& params) {
    double highest = 0;
    cv::minMaxLoc(labels, nullptr, &highest);
    const int count = int(highest);
    std::vector<int> order;
    const std::vector<LabelBox> boxes = LabelBoxes(labels, count, order);
    // Entries left at 0 turn dropped objects into background.
    std::vector<std::int32_t> renumber(std::size_t(count) + 1, 0);
    std::vector<SegmResultRow> rows;
    for (const int l : order) {
        SegmResultRow row = MeasureOne(labels, l, boxes[std::size_t(l)], params);
        if (!Within(row.area, params.areaMinimum, params.areaMaximum) ||
            !Within(row.perimeter, params.perimeterMinimum, params.perimeterMaximum))
            continue;
        // Row i carries label i + 1. If labels 4, 2, 7 are met in that order and 2 fails the
        // limits, 4 becomes 1, 7 becomes 2 and 2 becomes 0.
        row.label = std::int32_t(rows.size() + 1);
        renumber[std::size_t(l)] = row.label;
        rows.push_back(row);
    }
    // Rewriting waits until all objects are measured, because MeasureOne looks them up by their
    // old numbers.
    for (int y = 0; y < labels.rows; ++y) {
        auto* row = labels.ptr<std::int32_t>(y);
        for (int x = 0; x < labels.cols; ++x)
            row[x] = row[x] > 0 ? renumber[std::size_t(row[x])] : 0;
    }
    return rows;
}

cv::Mat DrawSegmResult(const cv::Mat& bgr, const cv::Mat& labels, const SegmParams& params) {
    cv::Mat out = bgr.clone();
    if (params.outlineStyle == int(OutlineStyle::None))
        return out;
    const cv::Vec3b colour(std::uint8_t(params.outlineColour[0]), std::uint8_t(params.outlineColour[1]),
                           std::uint8_t(params.outlineColour[2]));
    const bool filled = params.outlineStyle == int(OutlineStyle::Filled);
    for (int y = 0; y < labels.rows; ++y) {
        const auto* row = labels.ptr<std::int32_t>(y);
        auto* pixels = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < labels.cols; ++x) {
            // The image edge tests come before the neighbour reads, so these stay inside the Mat.
            // The outline lies on the object's own pixels, and two touching objects each draw
            // theirs.
            const int l = row[x];
            if (l <= 0)
                continue;
            // An outline pixel has a 4-neighbour of another label or the image edge.
            const bool edge = filled || x == 0 || y == 0 || x == labels.cols - 1 || y == labels.rows - 1 ||
                              row[x - 1] != l || row[x + 1] != l || labels.ptr<std::int32_t>(y - 1)[x] != l ||
                              labels.ptr<std::int32_t>(y + 1)[x] != l;
            if (edge)
                pixels[x] = colour;
        }
    }
    return out;
}
