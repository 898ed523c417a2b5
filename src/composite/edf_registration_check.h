#pragma once
// Whether two frames of a focus series lie on each other: the shift left between them, measured by
// phase correlation (Kuglin and Hines, 1975) of their grey levels reduced to at most 512 pixels
// across. Phase correlation whitens the spectrum, so frames focused at different depths (blurred
// differently, with the same phase) still give a clear peak where they match.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_plane_pool.h"

#include <cstddef>
#include <cstdint>

#include <opencv2/core.hpp>

struct EdfResidualShift {
    double dx = 0; // in pixels of the full-size frames
    double dy = 0;
    double response = 0; // height of the correlation peak, 0..1
};

struct EdfRegistrationLimits {
    double maxShift = 1.5;    // full-size pixels
    double minResponse = 0.1; // weaker peaks do not show where the frames match: no verdict
};

// The grey level of 24-bit bottom-up rows, reduced for the measurement.
cv::Mat EdfReducedGreyOfRows(const std::uint8_t* rows, int width, int height, std::size_t stride);
// The grey level of the frame inside a plane, reduced for the measurement.
cv::Mat EdfReducedGreyOfPlane(const std::uint32_t* cells, const EdfFrameGeometry& frame);
// The shift that moves `moving` onto `reference` (both from the functions above, same frame size).
EdfResidualShift EdfMeasureResidualShift(const cv::Mat& reference, const cv::Mat& moving, int fullWidth);
// True when the measured shift is larger than the limit and its peak clear enough to trust.
bool EdfMisregistered(const EdfResidualShift& shift, const EdfRegistrationLimits& limits = {});
// The first frame plane k (1 .. frameCount - 1) found off frame k - 1, or -1 when all lie on
// their neighbours (neighbours are focused alike, so they match best).
int EdfFirstMisregisteredFrame(EdfPlanePool& planes, const EdfFrameGeometry& frame, int frameCount,
                               const EdfRegistrationLimits& limits = {});
