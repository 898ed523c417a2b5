#pragma once
// Whether the frames of a focus series lie on each other once aligned: the shift left between
// neighbours, measured by band-limited phase correlation (edf_phase_correlation.h) of their grey
// levels reduced to at most 512 pixels across, and the share of the picture they have in common. A stack is
// refused only when a frame shares too little with its neighbour or still lies off it: fusing it would show
// edges twice.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_plane_pool.h"
#include "composite/edf_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

struct EdfResidualShift {
    double dx = 0; // in pixels of the full-size frames
    double dy = 0;
    double response = 0; // height of the correlation peak, 0..1
};

struct EdfRegistrationLimits {
    double maxShift = 1.5; // full-size pixels, between frames that were not aligned
    // Between aligned frames, in pixels of the measured (reduced) frames: parallax leaves parts of
    // a 3-D subject off by more than one similarity can take up, and alignment has done what it can.
    double maxAlignedShift = 1.5;
    double minResponse = 0.1; // weaker peaks do not show where the frames match: no verdict
    double minOverlap = 0.5;  // share of the frame two neighbours must both cover
};

// Why a frame was refused. The values travel in the not-aligned report (edf_types.h).
enum class EdfRegistrationFault : std::int32_t {
    None = 0,
    ResidualShift = 1,    // still lies off its neighbour after alignment; measure: tenths of a pixel
    TooLittleOverlap = 2, // shares too little of the picture with its neighbour; measure: percent
    NoCommonDetail = 3,   // alignment found nothing in common with its neighbour; measure: 0
};

struct EdfRegistrationVerdict {
    int frame = -1; // the first frame refused, -1 when all lie on their neighbours
    EdfRegistrationFault fault = EdfRegistrationFault::None;
    int measure = 0;

    bool refused() const { return frame >= 0; }
};

// The verdict in words, for logs and messages: "frame 4 lies 3.2 pixels off frame 3 ...".
std::string EdfDescribeVerdict(const EdfRegistrationVerdict& verdict);
// The job's final not-aligned report: result = the frame, width = the fault, height = its measure.
void EdfReportNotAligned(const EdfReporter& report, const EdfRegistrationVerdict& verdict);

// A full-size 8-bit grey level reduced for the measurement.
cv::Mat EdfReducedGrey(const cv::Mat& grey);
// The grey level of 24-bit bottom-up rows, reduced for the measurement.
cv::Mat EdfReducedGreyOfRows(const std::uint8_t* rows, int width, int height, std::size_t stride);
// The grey level of the frame inside a plane, reduced for the measurement.
cv::Mat EdfReducedGreyOfPlane(const std::uint32_t* cells, const EdfFrameGeometry& frame);
// The shift that moves `moving` onto `reference` (both from the functions above, same frame size).
EdfResidualShift EdfMeasureResidualShift(const cv::Mat& reference, const cv::Mat& moving, int fullWidth);
// The same of `moving` brought under the reference by `map` (the reference's pixels in `moving`'s
// coordinates), resampled straight into the measurement: no picture of its own.
EdfResidualShift EdfMeasureResidualShift(const cv::Mat& reference, const cv::Mat& moving,
                                         const cv::Matx23d& map, int fullWidth);
// The same measured over `area` of the two alone.
EdfResidualShift EdfMeasureResidualShift(const cv::Mat& reference, const cv::Mat& moving,
                                         const cv::Rect& area, int fullWidth);
// True when the measured shift is larger than the limit and its peak clear enough to trust.
bool EdfMisregistered(const EdfResidualShift& shift, const EdfRegistrationLimits& limits = {});
enum class EdfPairAlignment { NotAligned, Matched, Unmatched };
// From alignment's per-frame matches (empty when alignment was off).
EdfPairAlignment EdfPairAlignmentOf(const std::vector<bool>& matched, std::size_t frame);

// What two aligned neighbours both cover: its share of the picture and the box around it, in
// full-size frame pixels (empty: the whole frame).
struct EdfSharedView {
    double share = 1.0;
    cv::Rect box;
};

// The verdict on frame k against frame k - 1 (reduced greys as above), given the view both cover
// and what alignment made of the pair. The shift is measured inside the shared box only: what a
// frame brought onto a larger view has outside it is its edge drawn out, which no neighbour shares.
EdfRegistrationVerdict EdfJudgeNeighbours(const cv::Mat& previous, const cv::Mat& grey, int fullWidth,
                                          const EdfSharedView& shared, EdfPairAlignment alignment, int frame,
                                          const EdfRegistrationLimits& limits = {});
// Frames first .. last checked in turn, each against the one before: the first refused verdict, a
// verdict refusing none, or nothing when cancelled.
using EdfCheckInTurn = std::function<std::optional<EdfRegistrationVerdict>(int first, int last)>;
// Frames 0 .. count - 1 checked in two halves side by side, the second on a helper thread when
// `split` and there are more than four (the frame where they meet is looked at by both), else in
// turn here. Pairs handed between two threads one at a time had each wait for the other's look or
// judgement, and a thread woken for its next step often waited milliseconds for a core. The first
// refused pair is the one reported, as checking in turn would; the helper ends with the call.
std::optional<EdfRegistrationVerdict> EdfCheckInHalves(int count, bool split, const EdfCheckInTurn& inTurn);

// The first frame plane k (1 .. frameCount - 1) refused against frame k - 1 (neighbours are focused
// alike, so they match best). `matched` (empty when alignment was off) says per frame whether
// alignment found it on its neighbour.
EdfRegistrationVerdict EdfCheckRegistration(EdfPlanePool& planes, const EdfFrameGeometry& frame,
                                            int frameCount, const std::vector<bool>& matched,
                                            const EdfRegistrationLimits& limits = {});
