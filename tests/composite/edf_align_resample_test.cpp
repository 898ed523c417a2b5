/*
 * Checks ResampleAffine against a slow reference worked out one cell at a time. Each 32-bit cell
 * carries its state in the top byte and its colour in the lower 24 bits, so one comparison covers
 * both. LoadedPlane makes the input, ResampleAffine changes a copy of it in place, and Expected
 * derives the same result from the untouched input. The maps run from destination to source, so
 * both sides must read them in that direction.
 */
#include "composite/edf_align_resample.h"

#include "composite/edf_cells.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The frame's planes as loading leaves them: the frame's cells (state "from the frame") in their
// place, the margin outside. `mixed` marks a few cells of the frame with other states as well.
std::vector<std::uint32_t> LoadedPlane(const EdfFrameGeometry& frame, bool mixed) {
    std::vector<std::uint32_t> plane(frame.paddedCells(), kStateOutside << 24);
    // The fixed seed makes repeated calls give the same colours, with or without mixed states.
    cv::RNG rng(5);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // The extra state is added to the frame bit, not put in its place. The pattern hits
            // one column in eleven and moves from row to row: 0, 11, 22 in row 0, then 9, 20, 31
            // in row 1.
            std::uint32_t state = kStateFrame;
            if (mixed && (x * 7 + y * 3) % 11 == 0)
                state |= kStateNoValue;
            plane[frame.cell(frame.margin + x, frame.margin + y)] =
                (state << 24) | (rng.next() & kCellColour);
        }
    return plane;
}

// What resampling must give, cell by cell: OpenCV's bicubic warp of the frame's place, each cell
// the state of its nearest source cell, cells mapped from beyond half a pixel outside the frame and
// the margin marked outside.
std::vector<std::uint32_t> Expected(const std::vector<std::uint32_t>& loaded, const EdfFrameGeometry& frame,
                                    const cv::Matx23d& map) {
    std::vector<std::uint32_t> out(loaded.size(), kStateOutside << 24);
    const cv::Rect inner(frame.margin, frame.margin, frame.width, frame.height);
    const std::size_t stride = std::size_t(frame.paddedWidth) * 4;
    const cv::Mat from = cv::Mat(frame.paddedHeight, frame.paddedWidth, CV_8UC4,
                                 const_cast<std::uint32_t*>(loaded.data()), stride)(inner);
    // This header shares the memory of out, so the warp writes straight into the result and the
    // margin keeps its initial outside state.
    cv::Mat to = cv::Mat(frame.paddedHeight, frame.paddedWidth, CV_8UC4, out.data(), stride)(inner);
    cv::warpAffine(from, to, cv::Mat(map), to.size(), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const double u = map(0, 0) * x + map(0, 1) * y + map(0, 2);
            const double v = map(1, 0) * x + map(1, 1) * y + map(1, 2);
            // The comparisons are strict, so a cell mapped to exactly -0.5 or 96.5 in a 97-wide
            // frame still counts as inside.
            const bool outside = u < -0.5 || v < -0.5 || u > frame.width - 0.5 || v > frame.height - 0.5;
            // Clamping before rounding keeps the index in the frame: 96.5 becomes 96 and not 97.
            const int column = int(std::lround(std::clamp(u, 0.0, frame.width - 1.0)));
            const int row = int(std::lround(std::clamp(v, 0.0, frame.height - 1.0)));
            std::uint32_t state = loaded[frame.cell(frame.margin + column, frame.margin + row)] >> 24;
            if (outside)
                state |= kStateOutside;
            // The warp interpolated the state byte as a fourth channel, which means nothing for
            // flags, so only its colour is kept.
            std::uint32_t& cell = out[frame.cell(frame.margin + x, frame.margin + y)];
            cell = (cell & kCellColour) | (state << 24);
        }
    return out;
}

struct ResampleCase {
    std::string name;
    cv::Matx23d map;
};

TEST(EdfAlignResample, CellsAndStatesMatchTheirDefinition) {
    const EdfFrameGeometry frame = MakeFrameGeometry(97, 61);
    ASSERT_TRUE(frame.valid());
    const double cx = 48, cy = 30;
    // Scales and turns about the frame's centre (48, 30), which itself lands on (48 + dx, 30 +
    // dy).
    const auto about = [&](double scale, double angle, double dx, double dy) {
        const double a = scale * std::cos(angle), b = scale * std::sin(angle);
        return cv::Matx23d(a, -b, cx - a * cx + b * cy + dx, b, a, cy - b * cx - a * cy + dy);
    };
    // The sliver keeps only column 0 inside, since 0 + 96.2 is within 96.5 and 1 + 96.2 is not.
    const std::vector<ResampleCase> cases{
        {"shift", {1, 0, 2.25, 0, 1, -3.5}},      {"half a pixel exactly", {1, 0, 0.5, 0, 1, -0.5}},
        {"breathing", about(1.021, 0, 0.3, 0.1)}, {"shrinking", about(0.97, 0, -0.4, 0.2)},
        {"turned", about(1.0, 0.05, 1.5, -2)},    {"steep turn", about(1.0, 1.2, 0, 0)},
        {"thin sliver", {1, 0, 96.2, 0, 1, 0}},   {"all outside", {1, 0, 200, 0, 1, 0}},
        {"rows outside", {1, 0, 0, 0, 1, -70}},   {"mirrored", {-1, 0, 96.5, 0, 1, 0}},
    };
    EdfWorkerPool workers;
    workers.Start(3);
    for (const bool mixed : {false, true})
        for (const ResampleCase& c : cases) {
            const std::vector<std::uint32_t> loaded = LoadedPlane(frame, mixed);
            // The plane is resampled in place, while source starts as zeros and must end up
            // holding the whole plane as loaded, margin included.
            std::vector<std::uint32_t> plane = loaded, source(loaded.size());
            ResampleAffine(plane.data(), source.data(), frame, c.map, workers);
            EXPECT_EQ(source, loaded) << c.name;
            const std::vector<std::uint32_t> expected = Expected(loaded, frame, c.map);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < plane.size(); ++i)
                differing += plane[i] != expected[i];
            EXPECT_EQ(differing, 0u) << c.name << (mixed ? ", mixed states" : "");
        }
}

} // namespace
