#include "composite/edf_single_pass.h"

#include "composite/edf_detail_activity.h"
#include "composite/edf_registration_check.h"
#include "sdk/pixwork/pxwk_align.h"

#include "image/huge_page_vector.h"
#include "image/packed_dib.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Highlights above 191 are compressed before sharpening so that the boost does not clip them.
inline int Highlight(int v) {
    return v < 192 ? v : v - (v - 184) / 8;
}

// The detail-weighted colour sums; after AverageColours the averages.
struct ColourSums {
    HugePageVector<std::int32_t> weights;
    HugePageVector<float> red, green, blue;
    HugePageVector<float> redAverage;
};

// Adds a frame's colours weighted by its (smoothed) activity; false when cancelled.
bool AccumulateColours(const std::uint8_t* pixels, std::size_t stride, const std::int32_t* activity,
                       int width, int height, ColourSums& sums) {
    for (int y = 0; y < height; ++y) {
        if (!edf_flag_set(&EdfRunFlag))
            return false;
        const std::uint8_t* row = pixels + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            const int a = activity[i];
            sums.red[i] += float(Highlight(row[3 * x + 2]) * a);
            sums.green[i] += float(Highlight(row[3 * x + 1]) * a);
            sums.blue[i] += float(Highlight(row[3 * x]) * a);
        }
    }
    return true;
}

bool AverageColours(int width, int height, ColourSums& sums) {
    for (int y = 0; y < height; ++y) {
        if (!edf_flag_set(&EdfRunFlag))
            return false;
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            const float w = float(sums.weights[i] != 0 ? sums.weights[i] : 1);
            sums.redAverage[i] = sums.red[i] / w;
            sums.green[i] /= w;
            sums.blue[i] /= w;
        }
    }
    return true;
}

class SinglePassStack {
public:
    SinglePassStack(const std::uint8_t* const* frames, std::uint64_t count, int width, int height,
                    const EdfReporter& report, int scale)
        : frames_(frames), count_(count), width_(width), height_(height), stride_(dib_stride(width, 24)),
          report_(report), scale_(scale), filter_(&EdfRunFlag) {}

    bool Run(std::uint8_t* output);

private:
    bool Fail(std::int32_t code) const {
        report_(0, code);
        return false;
    }
    // Progress X of 300 per frame + 400, scaled into the job's share.
    void Progress(std::uint64_t x) const {
        const std::uint64_t total = 300 * count_ + 400;
        report_(0, std::int32_t(x * std::uint64_t(scale_) / total + 100 - scale_));
    }
    bool Allocate();
    cv::Mat GreyOf(const std::uint8_t* rows) const {
        return EdfReducedGreyOfRows(rows, width_, height_, stride_);
    }
    // Moves the copy by the whole shift phase correlation finds: the matcher refines only nearby.
    void ShiftRoughly(std::uint8_t* rows) const;
    // The frame to fold in, matched to frame 0; null when it does not match, or when it matched
    // but does not lie on frame 0 (then `failure` says so: folding it in would ghost the result).
    const std::uint8_t* MatchedFrame(std::uint64_t j, std::int32_t& failure);
    bool FoldFrame(std::uint64_t j, const std::uint8_t* frame);
    bool Sharpen(const std::uint8_t* frame, std::uint64_t j);
    bool Finish(std::uint8_t* output);

    const std::uint8_t* const* frames_;
    std::uint64_t count_;
    int width_;
    int height_;
    std::size_t stride_;
    const EdfReporter& report_;
    int scale_;
    EdfSpectralFilter filter_;
    std::vector<std::int32_t> rows_[3];
    HugePageVector<std::int32_t> activity_;
    ColourSums sums_;
    HugePageVector<std::uint8_t> working_;
    HugePageVector<std::uint8_t> aligned_;
    cv::Mat referenceGrey_;
    cv::Mat previousGrey_; // the last frame taken into the stack, as aligned
};

bool SinglePassStack::Allocate() {
    const std::size_t pixels = std::size_t(width_) * height_;
    try {
        for (auto& r : rows_)
            r.assign(std::size_t(width_), 0);
        // One zero row more: the edge smoothing reads it.
        activity_.assign(std::size_t(height_ + 2) * width_, 0);
        sums_.weights.assign(pixels, 0);
        sums_.red.assign(pixels, 0.0f);
        sums_.green.assign(pixels, 0.0f);
        sums_.blue.assign(pixels, 0.0f);
        sums_.redAverage.assign(pixels, 0.0f);
        working_.assign(stride_ * height_, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const std::uint8_t* SinglePassStack::MatchedFrame(std::uint64_t j, std::int32_t& failure) {
    failure = 0;
    if (j == 0)
        return frames_[0];
    // The matcher refines only near where it starts: when it fails or leaves the frame off, it
    // gets a second try from where phase correlation puts the frame.
    bool misregistered = false;
    for (const bool roughFirst : {false, true}) {
        try {
            aligned_.assign(frames_[j], frames_[j] + stride_ * height_);
        } catch (const std::bad_alloc&) {
            failure = EDF_ERR_MEMORY;
            return nullptr;
        }
        if (roughFirst)
            ShiftRoughly(aligned_.data());
        if (pxwk_matcher(aligned_.data(), frames_[0], width_, height_) < 0) {
            misregistered = false;
            continue;
        }
        // Checked against the neighbour taken last, not the first frame: in a thick specimen frames
        // far apart in focus show different structures, and their correlation peak wanders.
        cv::Mat grey = GreyOf(aligned_.data());
        misregistered = EdfMisregistered(EdfMeasureResidualShift(previousGrey_, grey, width_));
        if (!misregistered) {
            previousGrey_ = std::move(grey);
            return aligned_.data();
        }
    }
    if (misregistered)
        failure = EDF_ERR_NOT_ALIGNED;
    return nullptr;
}

void SinglePassStack::ShiftRoughly(std::uint8_t* rows) const {
    const EdfResidualShift shift = EdfMeasureResidualShift(referenceGrey_, GreyOf(rows), width_);
    if (shift.response < EdfRegistrationLimits{}.minResponse || std::hypot(shift.dx, shift.dy) < 1.0)
        return;
    const cv::Mat frame(height_, width_, CV_8UC3, rows, stride_);
    const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, std::round(shift.dx), 0, 1, std::round(shift.dy));
    cv::Mat moved;
    cv::warpAffine(frame, moved, move, frame.size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
    moved.copyTo(frame);
}

// The sharpened frame goes to the working copy.
bool SinglePassStack::Sharpen(const std::uint8_t* frame, std::uint64_t j) {
    std::memcpy(working_.data(), frame, stride_ * height_);
    int rc = filter_.LoadRgb(working_.data(), stride_);
    if (rc == 0)
        rc = filter_.Forward();
    if (rc < 0)
        return Fail(rc);
    Progress(300 * j + 200);
    rc = filter_.ApplyMask();
    if (rc == 0)
        rc = filter_.Inverse();
    if (rc < 0)
        return Fail(rc);
    Progress(300 * j + 300);
    if ((rc = filter_.StoreRgb(working_.data(), stride_)) < 0)
        return Fail(rc);
    return true;
}

bool SinglePassStack::FoldFrame(std::uint64_t j, const std::uint8_t* frame) {
    if (!Sharpen(frame, j))
        return false;
    if (!MeasureDetail(frame, working_.data(), width_, height_, stride_, activity_.data(), &EdfRunFlag))
        return Fail(EDF_ERR_CANCELLED);
    for (int pass = 0; pass < 5; ++pass)
        if (!SmoothActivity(activity_.data(), width_, height_, rows_, &EdfRunFlag))
            return Fail(EDF_ERR_CANCELLED);
    const std::size_t pixels = std::size_t(width_) * height_;
    for (std::size_t i = 0; i < pixels; ++i) {
        if (activity_[i] == 0)
            activity_[i] = 1;
        sums_.weights[i] += activity_[i];
    }
    if (!AccumulateColours(frame, stride_, activity_.data(), width_, height_, sums_))
        return Fail(EDF_ERR_CANCELLED);
    Progress(300 * j + 400);
    return true;
}

// The averages, sharpened, into `output`.
bool SinglePassStack::Finish(std::uint8_t* output) {
    int rc = AverageColours(width_, height_, sums_) ? 0 : EDF_ERR_CANCELLED;
    if (rc == 0)
        rc = filter_.LoadPlanes(sums_.redAverage.data(), sums_.green.data(), sums_.blue.data());
    if (rc == 0)
        rc = filter_.ApplyMask();
    if (rc == 0)
        rc = filter_.Inverse();
    if (rc == 0)
        rc = filter_.StoreRgb(output, stride_);
    if (rc < 0)
        return Fail(rc);
    report_(0, 100);
    return true;
}

bool SinglePassStack::Run(std::uint8_t* output) {
    if (!Allocate() || filter_.Setup(width_, height_) != 0)
        return Fail(EDF_ERR_MEMORY);
    Progress(100);
    if (const int rc = filter_.BuildMask(); rc < 0)
        return Fail(rc);
    referenceGrey_ = GreyOf(frames_[0]);
    previousGrey_ = referenceGrey_;
    int matched = 0;
    for (std::uint64_t j = 0; j < count_; ++j) {
        if (!edf_flag_set(&EdfRunFlag))
            return Fail(EDF_ERR_CANCELLED);
        std::int32_t failure = 0;
        const std::uint8_t* frame = MatchedFrame(j, failure);
        if (failure == EDF_ERR_NOT_ALIGNED) {
            report_(std::uintptr_t(j), failure);
            return false;
        }
        if (failure != 0)
            return Fail(failure);
        if (frame == nullptr)
            continue;
        if (j > 0)
            ++matched;
        if (!FoldFrame(j, frame))
            return false;
    }
    if (matched < 1)
        return Fail(EDF_ERR_FAILED);
    return Finish(output);
}

} // namespace

bool edf_single_pass(const std::uint8_t* const* frames, std::uint64_t count, int width, int height,
                     std::uint8_t* output, EdfCallback callback, std::uint64_t user, int scale) {
    const EdfReporter report{callback, user};
    if (width < 1 || height < 1 || frames == nullptr) {
        report(0, EDF_ERR_FAILED);
        return false;
    }
    return SinglePassStack(frames, count, width, height, report, scale).Run(output);
}
