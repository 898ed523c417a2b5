#include "composite/edf_registration_check.h"

#include "composite/edf_area_reduce.h"
#include "composite/edf_cells.h"
#include "composite/edf_gradient_shift.h"
#include "composite/edf_helper_thread.h"
#include "composite/edf_phase_correlation.h"
#include "composite/edf_working_memory.h"
#include "platform/usable_cores.h"
#include "platform/vector_versions.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>

namespace {

constexpr int kMeasureSize = 512;

double ReductionOf(int width, int height) {
    return std::min(1.0, double(kMeasureSize) / double(std::max(width, height)));
}

cv::Mat Reduce(const cv::Mat& grey) {
    const double f = ReductionOf(grey.cols, grey.rows);
    cv::Mat out;
    if (f < 1.0) {
        out = EdfAreaReduce(grey, f);
        if (out.empty())
            cv::resize(grey, out, cv::Size(), f, f, cv::INTER_AREA);
    } else {
        out = grey;
    }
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

cv::Mat EdfReducedGrey(const cv::Mat& grey) {
    return Reduce(grey);
}

namespace {

// AVX2 versions: the compiler's eight 32-bit lanes; edf_bench at each level in bench/README.md
// ("Vector levels").
// The mean of a row of cells' three colours.
SCOPE_VECTOR_VERSIONS_AVX2(void, GreyOfCellRow, (const std::uint32_t* src, std::uint8_t* dst, int width),
                           (src, dst, width)) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t v = src[x];
        dst[x] = std::uint8_t(((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3);
    }
}

} // namespace

cv::Mat EdfReducedGreyOfPlane(const std::uint32_t* cells, const EdfFrameGeometry& frame) {
    cv::Mat grey(frame.height, frame.width, CV_8U);
    for (int y = 0; y < frame.height; ++y)
        GreyOfCellRow(cells + frame.cell(frame.margin, frame.margin + y), grey.ptr<std::uint8_t>(y),
                      frame.width);
    return Reduce(grey);
}

namespace {

EdfResidualShift ShiftOf(const EdfPhaseMatch& match, int fullWidth, int width) {
    const double scale = double(fullWidth) / double(width);
    return {-match.shift.x * scale, -match.shift.y * scale, match.peak};
}

} // namespace

EdfResidualShift EdfMeasureResidualShift(const cv::Mat& reference, const cv::Mat& moving, int fullWidth) {
    if (reference.empty() || reference.size() != moving.size() || reference.cols < 8 || reference.rows < 8)
        return {};
    return ShiftOf(EdfPhaseReference(reference).Match(moving), fullWidth, reference.cols);
}

EdfResidualShift EdfMeasureResidualShift(const cv::Mat& reference, const cv::Mat& moving,
                                         const cv::Matx23d& map, int fullWidth) {
    if (reference.empty() || moving.empty() || reference.cols < 8 || reference.rows < 8)
        return {};
    return ShiftOf(EdfPhaseReference(reference).MatchWarped(moving, map), fullWidth, reference.cols);
}

EdfResidualShift EdfMeasureResidualShift(const cv::Mat& reference, const cv::Mat& moving,
                                         const cv::Rect& area, int fullWidth) {
    if (reference.empty() || reference.size() != moving.size() || area.width < 8 || area.height < 8)
        return {};
    return ShiftOf(EdfPhaseReference(reference, area).Match(moving), fullWidth, reference.cols);
}

bool EdfMisregistered(const EdfResidualShift& shift, const EdfRegistrationLimits& limits) {
    return shift.response >= limits.minResponse && std::hypot(shift.dx, shift.dy) > limits.maxShift;
}

namespace {

// Which cells of the frame came from the frame itself (1) rather than from outside it (0).
std::vector<std::uint8_t> InsideCells(const std::uint32_t* cells, const EdfFrameGeometry& frame) {
    std::vector<std::uint8_t> inside(std::size_t(frame.width) * std::size_t(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        const std::uint32_t* row = cells + frame.cell(frame.margin, frame.margin + y);
        std::uint8_t* out = inside.data() + std::size_t(y) * std::size_t(frame.width);
        for (int x = 0; x < frame.width; ++x)
            out[x] = std::uint8_t(((row[x] >> 24) & kStateOutside) == 0);
    }
    return inside;
}

EdfSharedView SharedView(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width) {
    if (a.empty() || width <= 0)
        return {};
    std::size_t both = 0;
    int left = width, right = -1, top = -1, bottom = -1;
    const int height = int(a.size() / std::size_t(width));
    for (int y = 0; y < height; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(width);
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (a[row + std::size_t(x)] & b[row + std::size_t(x)]) {
                both += 1;
                last = x;
                if (first < 0)
                    first = x;
            }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = top < 0 ? y : top;
        bottom = y;
    }
    if (both == 0)
        return {0.0, {}};
    return {double(both) / double(a.size()), cv::Rect(left, top, right - left + 1, bottom - top + 1)};
}

// The box (full-size pixels) in the reduced grey's pixels: whole reduced pixels inside it only.
cv::Rect ReducedBox(const cv::Rect& box, int fullWidth, cv::Size reduced) {
    const cv::Rect whole(0, 0, reduced.width, reduced.height);
    if (box.empty() || fullWidth <= 0)
        return whole;
    const double f = double(reduced.width) / double(fullWidth);
    const int x0 = int(std::ceil(box.x * f)), y0 = int(std::ceil(box.y * f));
    const int x1 = int(std::floor(box.br().x * f)), y1 = int(std::floor(box.br().y * f));
    return cv::Rect(x0, y0, x1 - x0, y1 - y0) & whole;
}

} // namespace

std::optional<EdfRegistrationVerdict> EdfCheckInHalves(int count, bool split, const EdfCheckInTurn& inTurn) {
    // Up to four frames, one half would be a single pair, judged here. A helper's start and the
    // first touch of its pages cost about what that pair's judgement does (four 512 x 512 frames:
    // 9.5-12 ms in halves, 11-12 ms in turn), and its pictures (5 MB at 512 x 512) came on top of
    // the other half's, under the job's peak. Two frames are one pair anyway.
    std::optional<EdfHelperThread> helper;
    if (split && count > 4)
        helper.emplace();
    if (!helper)
        return inTurn(0, count - 1);
    const int middle = count / 2;
    std::future<std::optional<EdfRegistrationVerdict>> upper =
        helper->Post([&inTurn, middle, count] { return inTurn(middle, count - 1); });
    const std::optional<EdfRegistrationVerdict> lower = inTurn(0, middle);
    const std::optional<EdfRegistrationVerdict> upperVerdict = upper.get();
    return lower && !lower->refused() ? upperVerdict : lower;
}

std::string EdfDescribeVerdict(const EdfRegistrationVerdict& v) {
    if (!v.refused())
        return "all frames lie on each other";
    const std::string frame = "frame " + std::to_string(v.frame),
                      neighbour = "frame " + std::to_string(v.frame - 1);
    switch (v.fault) {
    case EdfRegistrationFault::ResidualShift:
        return frame + " lies " + std::to_string(v.measure / 10) + "." + std::to_string(v.measure % 10) +
               " pixels off " + neighbour + " after alignment";
    case EdfRegistrationFault::TooLittleOverlap:
        return frame + " shares only " + std::to_string(v.measure) + " % of the picture with " + neighbour;
    case EdfRegistrationFault::NoCommonDetail:
        return frame + " has no detail in common with " + neighbour;
    case EdfRegistrationFault::None:
        break;
    }
    return frame + " does not lie on " + neighbour;
}

EdfPairAlignment EdfPairAlignmentOf(const std::vector<bool>& matched, std::size_t frame) {
    if (frame >= matched.size())
        return EdfPairAlignment::NotAligned;
    return matched[frame] ? EdfPairAlignment::Matched : EdfPairAlignment::Unmatched;
}

namespace {

// Gradient pictures that must correlate this well for their shift to count.
constexpr double kMinGradientCorrelation = 0.8;

// Phase correlation can peak off on pictures of sparse detail on smooth areas, whose few
// frequencies whitening drowns (edf_gradient_shift.h). Frames it finds off get a second look on
// their gradient pictures: where those correlate clearly and lie within `maxShift` (full-size
// pixels) of each other, the frames do too.
bool GradientsLieOnEachOther(const cv::Mat& previous, const cv::Mat& grey, int fullWidth, double maxShift) {
    if (previous.empty() || previous.size() != grey.size())
        return false;
    const EdfGradientShift g = EdfSearchGradientShift(EdfGradientPicture(previous), EdfGradientPicture(grey));
    const double scale = double(fullWidth) / double(previous.cols);
    return g.correlation >= kMinGradientCorrelation && std::hypot(g.shift.x, g.shift.y) * scale <= maxShift;
}

} // namespace

EdfRegistrationVerdict EdfJudgeNeighbours(const cv::Mat& previous, const cv::Mat& grey, int fullWidth,
                                          const EdfSharedView& shared, EdfPairAlignment alignment, int frame,
                                          const EdfRegistrationLimits& limits) {
    if (shared.share < limits.minOverlap)
        return {frame, EdfRegistrationFault::TooLittleOverlap, int(shared.share * 100.0)};
    const cv::Rect box = ReducedBox(shared.box, fullWidth, previous.size());
    EdfResidualShift shift;
    // Measured over the box within the whole greys: the transforms keep the greys' size, which
    // the registration has planned, where boxes of a size of their own each took a plan and a
    // slower transform (a seven-frame check 40 % longer).
    if (!previous.empty() && previous.size() == grey.size() && !box.empty())
        shift = EdfMeasureResidualShift(previous, grey, box, fullWidth);
    EdfRegistrationLimits judged = limits;
    if (alignment != EdfPairAlignment::NotAligned && !previous.empty())
        judged.maxShift = std::max(limits.maxShift, limits.maxAlignedShift * fullWidth / previous.cols);
    if (EdfMisregistered(shift, judged) &&
        !GradientsLieOnEachOther(previous, grey, fullWidth, judged.maxShift))
        return {frame, EdfRegistrationFault::ResidualShift, int(std::hypot(shift.dx, shift.dy) * 10.0 + 0.5)};
    if (alignment == EdfPairAlignment::Unmatched && shift.response < limits.minResponse)
        return {frame, EdfRegistrationFault::NoCommonDetail, 0};
    return {};
}

void EdfReportNotAligned(const EdfReporter& report, const EdfRegistrationVerdict& verdict) {
    report(std::uintptr_t(verdict.frame), EDF_ERR_NOT_ALIGNED, std::uint32_t(verdict.fault), verdict.measure);
}

namespace {

// What the check reads of one frame: its reduced grey and, for aligned frames, which cells came from
// the frame itself.
struct FrameLook {
    cv::Mat grey;
    std::vector<std::uint8_t> inside;
};

FrameLook LookAtFrame(const std::uint32_t* cells, const EdfFrameGeometry& frame, bool aligned) {
    FrameLook look{EdfReducedGreyOfPlane(cells, frame), {}};
    // Only alignment moves cells outside the frame: without it every frame covers the picture.
    if (aligned)
        look.inside = InsideCells(cells, frame);
    return look;
}

EdfRegistrationVerdict JudgeLooks(const FrameLook& previous, const FrameLook& current,
                                  const EdfFrameGeometry& frame, bool aligned, EdfPairAlignment alignment,
                                  int k, const EdfRegistrationLimits& limits) {
    const EdfSharedView shared =
        aligned ? SharedView(previous.inside, current.inside, frame.width) : EdfSharedView{};
    return EdfJudgeNeighbours(previous.grey, current.grey, frame.width, shared, alignment, k, limits);
}

} // namespace

EdfRegistrationVerdict EdfCheckRegistration(EdfPlanePool& planes, const EdfFrameGeometry& frame,
                                            int frameCount, const std::vector<bool>& matched,
                                            const EdfRegistrationLimits& limits) {
    if (frameCount < 2)
        return {};
    const EdfWorkingMemoryScope working;
    const bool aligned = !matched.empty();
    // The frames are held for the whole check: the pool is asked for planes on this thread only.
    const EdfPlanePins pins(planes, EdfPlaneRange(0, frameCount - 1));
    if (!pins.complete())
        return {}; // the run's memory failure is reported on its own
    const EdfCheckInTurn inTurn = [&planes, &frame, &matched, &limits, aligned](int first, int last) {
        FrameLook previous = LookAtFrame(planes.Bound(first), frame, aligned);
        for (int k = first + 1; k <= last; ++k) {
            FrameLook current = LookAtFrame(planes.Bound(k), frame, aligned);
            const EdfRegistrationVerdict verdict = JudgeLooks(
                previous, current, frame, aligned, EdfPairAlignmentOf(matched, std::size_t(k)), k, limits);
            if (verdict.refused())
                return std::optional(verdict);
            previous = std::move(current);
        }
        return std::optional(EdfRegistrationVerdict{});
    };
    return EdfCheckInHalves(frameCount, usable_cores() >= 2, inTurn).value_or(EdfRegistrationVerdict{});
}
