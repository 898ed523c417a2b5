#include "composite/edf_registration_check.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMeasureSize = 512;

double ReductionOf(int width, int height) {
    return std::min(1.0, double(kMeasureSize) / double(std::max(width, height)));
}

cv::Mat Reduce(const cv::Mat& grey) {
    const double f = ReductionOf(grey.cols, grey.rows);
    cv::Mat out;
    if (f < 1.0)
        cv::resize(grey, out, cv::Size(), f, f, cv::INTER_AREA);
    else
        out = grey;
    out.convertTo(out, CV_32F);
    return out;
}

} // namespace

cv::Mat EdfReducedGreyOfRows(const std::uint8_t* rows, int width, int height, std::size_t stride) {
    const cv::Mat bgr(height, width, CV_8UC3, const_cast<std::uint8_t*>(rows), stride);
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return Reduce(grey);
}

cv::Mat EdfReducedGreyOfPlane(const std::uint32_t* cells, const EdfFrameGeometry& frame) {
    cv::Mat grey(frame.height, frame.width, CV_8U);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint32_t* src = cells + frame.cell(frame.margin, frame.margin + y);
        std::uint8_t* dst = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t v = src[x];
            dst[x] = std::uint8_t(((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3);
        }
    }
    return Reduce(grey);
}

EdfResidualShift EdfMeasureResidualShift(const cv::Mat& reference, const cv::Mat& moving, int fullWidth) {
    EdfResidualShift shift;
    if (reference.empty() || reference.size() != moving.size() || reference.cols < 8 || reference.rows < 8)
        return shift;
    // The window keeps the frame edges from correlating as a peak at no shift. OpenCV applies it
    // to its inputs in place, so it gets copies.
    cv::Mat window;
    cv::createHanningWindow(window, reference.size(), CV_32F);
    const cv::Point2d p = cv::phaseCorrelate(reference.clone(), moving.clone(), window, &shift.response);
    const double scale = double(fullWidth) / double(reference.cols);
    shift.dx = -p.x * scale;
    shift.dy = -p.y * scale;
    return shift;
}

bool EdfMisregistered(const EdfResidualShift& shift, const EdfRegistrationLimits& limits) {
    return shift.response >= limits.minResponse && std::hypot(shift.dx, shift.dy) > limits.maxShift;
}

int EdfFirstMisregisteredFrame(EdfPlanePool& planes, const EdfFrameGeometry& frame, int frameCount,
                               const EdfRegistrationLimits& limits) {
    cv::Mat previous;
    for (int k = 0; k < frameCount; ++k) {
        const EdfPlaneLease plane(planes, k);
        if (!plane)
            return -1; // the run's memory failure is reported on its own
        cv::Mat grey = EdfReducedGreyOfPlane(plane.cells(), frame);
        if (k > 0 && EdfMisregistered(EdfMeasureResidualShift(previous, grey, frame.width), limits))
            return k;
        previous = std::move(grey);
    }
    return -1;
}
