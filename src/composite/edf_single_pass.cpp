#include "composite/edf_single_pass.h"

#include "composite/edf_affine_lift.h"
#include "composite/edf_affine_warp.h"
#include "composite/edf_alignment_memory.h"
#include "composite/edf_detail_activity.h"
#include "composite/edf_fold_row.h"
#include "composite/edf_helper_thread.h"
#include "composite/edf_huge_page_range.h"
#include "composite/edf_registration_check.h"
#include "composite/edf_stack_registration.h"
#include "composite/edf_working_memory.h"
#include "composite/edf_zero_border_taps.h"

#include "image/packed_dib.h"
#include "platform/usable_cores.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

// Rows of the bands the job's thread and its helper share out.
constexpr int kBandRows = 32;

// A work array in the stack's range of huge pages (zeros until written).
template <typename T> struct WorkArray {
    std::size_t count = 0;
    std::size_t offset = 0; // in the range
    T* cells = nullptr;

    T& operator[](std::size_t i) const { return cells[i]; }
    T* data() const { return cells; }
    std::size_t bytes() const { return count * sizeof(T); }
};

// The detail-weighted colour sums; after AverageColours the averages.
struct ColourSums {
    WorkArray<std::int32_t> weights;
    WorkArray<float> red, green, blue;
};

// Rows [y0, y1) of the averages; false when cancelled.
bool AverageColours(int width, int y0, int y1, ColourSums& sums) {
    for (int y = y0; y < y1; ++y) {
        if (!edf_flag_set(&EdfRunFlag))
            return false;
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            const float w = float(sums.weights[i] != 0 ? sums.weights[i] : 1);
            sums.red[i] /= w;
            sums.green[i] /= w;
            sums.blue[i] /= w;
        }
    }
    return true;
}

class SinglePassStack {
public:
    SinglePassStack(const std::uint8_t* const* frames, std::uint64_t count, int width, int height,
                    const EdfReporter& report, int scale, const EdfSinglePassOptions& options)
        : frames_(frames), count_(count), width_(width), height_(height), stride_(dib_stride(width, 24)),
          report_(report), scale_(scale), options_(options), filter_(&EdfRunFlag) {}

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
    // Registers the frames onto the reference; false when cancelled.
    bool Register();
    // Rows [y0, y1) of frame j resampled onto the reference into `target`, with the cells that came
    // from inside it marked in `inside` (allocated).
    void ResampleRows(std::uint64_t j, std::uint8_t* target, cv::Mat& inside, int y0, int y1) const;
    bool Moved(std::uint64_t j) const {
        return j < registration_.toFrame.size() && !EdfIsIdentity(registration_.toFrame[j], width_, height_);
    }
    // What the check reads of frame j on the reference: its reduced grey moved there, and the cells
    // it covers.
    struct CheckLook {
        cv::Mat grey;
        cv::Mat inside;
    };
    CheckLook LookAt(std::uint64_t j) const;
    // Frame j against frame j - 1.
    EdfRegistrationVerdict Judge(const CheckLook& previous, const CheckLook& current, std::uint64_t j) const;
    // Every aligned frame against its neighbour, before the sums and the filter take their memory
    // (the check's transforms would otherwise come on top of them); false with a report when a
    // frame must not be folded in (it would ghost the result) or when cancelled.
    bool CheckNeighbours();
    // Frames first .. last judged in turn, each against the one before; the first refused verdict,
    // or none refused, or nothing when cancelled.
    std::optional<EdfRegistrationVerdict> CheckFrames(std::uint64_t first, std::uint64_t last) const;
    bool FoldFrame(std::uint64_t j, const std::uint8_t* frame);
    // Channel `byte` of the frame sharpened, and its detail added to the focus measure (written
    // there for the first channel); false with a report when it failed or was cancelled.
    bool MeasureChannel(const std::uint8_t* frame, int byte);
    // Rows [y0, y1) of the frame folded in (edf_fold_row.h); false when cancelled.
    bool FoldRows(const std::uint8_t* frame, int y0, int y1);
    // Runs `band` over the rows in bands of a few dozen, here and on the helper thread (each pixel
    // of these steps is worked out on its own); false when a band returned false.
    bool OnRowBands(const std::function<bool(int y0, int y1)>& band);
    // The filter's row steps in those bands: 0, or the first failure's result.
    int FilterRows(const std::function<int(int y0, int y1)>& rows);
    // The sharpened channel's rows [y0, y1) against the frame's, into the focus measure.
    int MeasureRows(const std::uint8_t* frame, int byte, int y0, int y1);
    // Lets go of what only the folding reads, before the final sharpening takes its memory.
    void ReleaseFoldingBuffers();
    bool Finish(std::uint8_t* output);

    const std::uint8_t* const* frames_;
    std::uint64_t count_;
    std::vector<const std::uint8_t*> stacked_; // when frames were left out: the others
    int width_;
    int height_;
    std::size_t stride_;
    const EdfReporter& report_;
    int scale_;
    EdfSinglePassOptions options_;
    EdfStackRegistration registration_;
    EdfSpectralFilter filter_;
    std::optional<EdfActivityBands> activityBands_;
    // The work arrays below lie side by side in this range: a frame's arrays of its own blocks
    // took one page fault per 4 KiB when first written.
    EdfHugePageRange range_;
    WorkArray<std::int32_t> activity_;
    ColourSums sums_;
    WorkArray<std::uint8_t> aligned_;
    // Per pixel and channel, the darkest and the brightest value of the frames taken in.
    WorkArray<std::uint8_t> darkest_;
    WorkArray<std::uint8_t> brightest_;
    cv::Mat inside_;
    std::optional<EdfHelperThread> helper_;
};

bool SinglePassStack::Allocate() {
    const std::size_t pixels = std::size_t(width_) * height_;
    const std::size_t bytes = stride_ * height_;
    try {
        activityBands_.emplace(width_, height_, kBandRows);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // One zero row more: the edge smoothing reads it.
    activity_.count = std::size_t(height_ + 2) * width_;
    sums_.weights.count = sums_.red.count = sums_.green.count = sums_.blue.count = pixels;
    aligned_.count = darkest_.count = brightest_.count = bytes;
    const auto forEachArray = [this](const auto& visit) {
        visit(activity_);
        visit(sums_.weights);
        visit(sums_.red);
        visit(sums_.green);
        visit(sums_.blue);
        visit(aligned_);
        visit(darkest_);
        visit(brightest_);
    };
    std::size_t end = 0;
    forEachArray([&end](auto& array) {
        array.offset = end;
        end += (array.bytes() + 63) / 64 * 64;
    });
    if (!range_.Reserve(end))
        return false;
    forEachArray([this](auto& array) {
        array.cells = reinterpret_cast<decltype(array.cells)>(range_.base() + array.offset);
    });
    // The others start at zero, as the range reads.
    std::fill(darkest_.data(), darkest_.data() + darkest_.count, std::uint8_t(255));
    return true;
}

bool SinglePassStack::Register() {
    registration_ = {};
    if (options_.align.mode == EdfAlignNone)
        return true;
    const EdfWorkingMemoryScope working;
    registration_ = EdfRegisterStack(
        int(count_), [this](int k) { return GreyOf(frames_[k]); }, width_, height_,
        EdfRegistrationOptionsOf(options_.align, options_.reference), &EdfRunFlag);
    if (!registration_.leftOut.empty()) {
        // The frames stacked take the places of all: the steps after see those alone.
        for (const int k : registration_.frames)
            stacked_.push_back(frames_[k]);
        for (const int k : registration_.leftOut)
            report_(std::uintptr_t(k), EDF_CODE_FRAME_LEFT_OUT);
        frames_ = stacked_.data();
        count_ = stacked_.size();
    }
    return edf_flag_set(&EdfRunFlag);
}

void SinglePassStack::ResampleRows(std::uint64_t j, std::uint8_t* target, cv::Mat& inside, int y0,
                                   int y1) const {
    const cv::Mat source(height_, width_, CV_8UC3, const_cast<std::uint8_t*>(frames_[j]), stride_);
    cv::Mat aligned(height_, width_, CV_8UC3, target, stride_);
    if (Moved(j)) {
        EdfWarpBytesBicubic(source, aligned, registration_.toFrame[j], y0, y1);
        EdfMarkCovered(registration_.toFrame[j], source.size(), inside, y0, y1);
    } else {
        source.rowRange(y0, y1).copyTo(aligned.rowRange(y0, y1));
        inside.rowRange(y0, y1).setTo(1);
    }
}

SinglePassStack::CheckLook SinglePassStack::LookAt(std::uint64_t j) const {
    // A mask and a grey of its own: the other half of the stack may be measured on the helper.
    CheckLook look;
    look.inside = cv::Mat(height_, width_, CV_8U);
    cv::Mat grey(height_, width_, CV_8U);
    const cv::Mat source(height_, width_, CV_8UC3, const_cast<std::uint8_t*>(frames_[j]), stride_);
    const bool moved = Moved(j);
    // In bands: the whole frame at once would be shared out among the library's own threads,
    // which the other half of the stack already keeps busy.
    for (int y0 = 0; y0 < height_; y0 += kBandRows) {
        const int y1 = std::min(height_, y0 + kBandRows);
        cv::cvtColor(source.rowRange(y0, y1), grey.rowRange(y0, y1), cv::COLOR_BGR2GRAY);
        if (moved)
            EdfMarkCovered(registration_.toFrame[j], source.size(), look.inside, y0, y1);
        else
            look.inside.rowRange(y0, y1).setTo(1);
    }
    look.grey = EdfReducedGrey(grey);
    if (moved) {
        // The reduced grey moved as the registration's own check moves it: resampling the whole
        // frame for the measurement took three times as long.
        cv::Mat onReference;
        EdfWarpGreyBilinear(look.grey, onReference, look.grey.size(),
                            EdfReducedMap(registration_.toFrame[j], look.grey.size(), source.size()));
        look.grey = onReference;
    }
    return look;
}

EdfRegistrationVerdict SinglePassStack::Judge(const CheckLook& previous, const CheckLook& current,
                                              std::uint64_t j) const {
    const cv::Mat both = current.inside & previous.inside;
    const EdfSharedView shared{double(cv::countNonZero(both)) / double(both.total()), cv::boundingRect(both)};
    return EdfJudgeNeighbours(previous.grey, current.grey, width_, shared,
                              EdfPairAlignmentOf(registration_.matched, j), int(j));
}

std::optional<EdfRegistrationVerdict> SinglePassStack::CheckFrames(std::uint64_t first,
                                                                   std::uint64_t last) const {
    CheckLook previous = LookAt(first);
    for (std::uint64_t j = first + 1; j <= last; ++j) {
        if (!edf_flag_set(&EdfRunFlag))
            return std::nullopt;
        CheckLook current = LookAt(j);
        if (const EdfRegistrationVerdict verdict = Judge(previous, current, j); verdict.refused())
            return verdict;
        previous = std::move(current);
    }
    return EdfRegistrationVerdict{};
}

bool SinglePassStack::CheckNeighbours() {
    // The helper and its transforms end with the check, before the fold's memory is taken.
    const EdfWorkingMemoryScope working;
    const std::optional<EdfRegistrationVerdict> verdict =
        EdfCheckInHalves(int(count_), usable_cores() >= 2, [this](int first, int last) {
            return CheckFrames(std::uint64_t(first), std::uint64_t(last));
        });
    if (!verdict)
        return Fail(EDF_ERR_CANCELLED);
    if (verdict->refused())
        EdfReportNotAligned(report_, *verdict);
    return !verdict->refused();
}

bool SinglePassStack::MeasureChannel(const std::uint8_t* frame, int byte) {
    int rc = FilterRows([&](int y0, int y1) { return filter_.LoadChannel(frame, stride_, byte, y0, y1); });
    if (rc == 0)
        rc = filter_.Forward();
    if (rc == 0)
        rc = FilterRows([&](int y0, int y1) { return filter_.ApplyMask(y0, y1); });
    if (rc == 0)
        rc = filter_.Inverse();
    if (rc == 0)
        rc = FilterRows([&](int y0, int y1) { return MeasureRows(frame, byte, y0, y1); });
    return rc < 0 ? Fail(rc) : true;
}

int SinglePassStack::MeasureRows(const std::uint8_t* frame, int byte, int y0, int y1) {
    std::vector<std::uint8_t> sharpened(static_cast<std::size_t>(width_));
    for (int y = y0; y < y1; ++y) {
        if (!edf_flag_set(&EdfRunFlag))
            return EDF_ERR_CANCELLED;
        if (const int rc = filter_.RowBytes(y, sharpened.data()); rc < 0)
            return rc;
        AddChannelDetail(frame + std::size_t(y) * stride_, byte, sharpened.data(), width_,
                         activity_.data() + std::size_t(y) * width_, byte == 0);
    }
    return 0;
}

int SinglePassStack::FilterRows(const std::function<int(int y0, int y1)>& rows) {
    std::atomic<int> failed{0};
    OnRowBands([&](int y0, int y1) {
        const int rc = rows(y0, y1);
        if (rc < 0) {
            int none = 0;
            failed.compare_exchange_strong(none, rc);
        }
        return rc >= 0;
    });
    return failed.load();
}

bool SinglePassStack::OnRowBands(const std::function<bool(int y0, int y1)>& band) {
    std::atomic<bool> completed{true};
    EdfForEach(helper_ ? &*helper_ : nullptr, (height_ + kBandRows - 1) / kBandRows, [&](int b) {
        if (!band(b * kBandRows, std::min(height_, (b + 1) * kBandRows)))
            completed = false;
    });
    return completed;
}

bool SinglePassStack::FoldFrame(std::uint64_t j, const std::uint8_t* frame) {
    // Channel by channel: the filter holds one at a time, and the detail is a sum over them, so no
    // sharpened copy of the whole frame is kept.
    for (int byte = 0; byte < 3; ++byte) {
        if (!MeasureChannel(frame, byte))
            return false;
        if (byte > 0)
            Progress(300 * j + 100 + 100 * std::uint64_t(byte));
    }
    for (int pass = 0; pass < 5; ++pass) {
        activityBands_->KeepBorders(activity_.data());
        // The activity bands are the row bands: both are kBandRows tall.
        if (!OnRowBands([&](int y0, int) {
                return activityBands_->SmoothBand(activity_.data(), y0 / kBandRows, &EdfRunFlag);
            }))
            return Fail(EDF_ERR_CANCELLED);
        activityBands_->SmoothEdges(activity_.data());
    }
    const bool folded = OnRowBands([&](int y0, int y1) { return FoldRows(frame, y0, y1); });
    if (!folded)
        return Fail(EDF_ERR_CANCELLED);
    Progress(300 * j + 400);
    return true;
}

bool SinglePassStack::FoldRows(const std::uint8_t* frame, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        if (!edf_flag_set(&EdfRunFlag))
            return false;
        const std::size_t cells = std::size_t(y) * width_, bytes = std::size_t(y) * stride_;
        EdfFoldRow(frame + bytes, inside_.ptr<std::uint8_t>(y), width_,
                   {activity_.data() + cells, sums_.weights.data() + cells, sums_.red.data() + cells,
                    sums_.green.data() + cells, sums_.blue.data() + cells, darkest_.data() + bytes,
                    brightest_.data() + bytes});
    }
    return true;
}

template <typename T> void GiveBack(const EdfHugePageRange& range, WorkArray<T>& array) {
    range.GiveBack(array.cells, array.bytes());
    array = WorkArray<T>{};
}

void SinglePassStack::ReleaseFoldingBuffers() {
    GiveBack(range_, aligned_);
    GiveBack(range_, activity_);
    inside_.release();
}

// The averages, sharpened and held within the frames' values around each pixel, into `output`.
bool SinglePassStack::Finish(std::uint8_t* output) {
    const bool averaged =
        OnRowBands([this](int y0, int y1) { return AverageColours(width_, y0, y1, sums_); });
    int rc = averaged ? 0 : EDF_ERR_CANCELLED;
    GiveBack(range_, sums_.weights);
    // Each channel's averages go once the filter holds them.
    WorkArray<float>* const averages[3] = {&sums_.blue, &sums_.green, &sums_.red};
    for (int byte = 0; byte < 3 && rc == 0; ++byte) {
        rc = filter_.LoadPlane(averages[byte]->data());
        GiveBack(range_, *averages[byte]);
        if (rc == 0)
            rc = FilterRows([&](int y0, int y1) { return filter_.ApplyMask(y0, y1); });
        if (rc == 0)
            rc = filter_.Inverse();
        if (rc == 0)
            rc = filter_.LimitToRange({darkest_.data(), brightest_.data(), stride_}, byte);
        if (rc == 0)
            rc = FilterRows(
                [&](int y0, int y1) { return filter_.StoreChannel(output, stride_, byte, y0, y1); });
    }
    if (rc < 0)
        return Fail(rc);
    report_(0, 100);
    return true;
}

bool SinglePassStack::Run(std::uint8_t* output) {
    // One frame is no stack: nothing to fold it with.
    if (count_ < 2)
        return Fail(EDF_ERR_FAILED);
    // FFTW takes longer to plan the filter's transforms than to run them. Two frames register as
    // one pair, on one core: the filter is planned and its mask made meanwhile on a thread of its
    // own. Longer stacks match two pairs at once, and the filter's memory would come on top of
    // theirs: it is made after the registration and the check (made beside the check, it raised a
    // seven-frame job's peak by 3 MB).
    std::future<int> filterReady =
        std::async(count_ == 2 ? std::launch::async : std::launch::deferred, [this] {
            return filter_.Setup(width_, height_) != 0 ? int(EDF_ERR_MEMORY) : filter_.BuildMask();
        });
    // The frames are registered before the sums take their memory, which the registration's
    // working pictures would otherwise come on top of.
    if (!Register())
        return Fail(EDF_ERR_CANCELLED);
    // The pair threads' arenas would lie under the check's working pictures.
    EdfReturnAlignmentMemory();
    if (!CheckNeighbours())
        return false;
    EdfReturnAlignmentMemory();
    if (const int rc = filterReady.get(); rc < 0)
        return Fail(rc);
    if (!Allocate())
        return Fail(EDF_ERR_MEMORY);
    if (usable_cores() >= 2)
        helper_.emplace();
    Progress(100);
    for (std::uint64_t j = 0; j < count_; ++j) {
        if (!edf_flag_set(&EdfRunFlag))
            return Fail(EDF_ERR_CANCELLED);
        // The frame is moved in the row bands the folding shares with its helper.
        inside_.create(height_, width_, CV_8U);
        OnRowBands([&](int y0, int y1) {
            ResampleRows(j, aligned_.data(), inside_, y0, y1);
            return true;
        });
        if (!FoldFrame(j, aligned_.data()))
            return false;
    }
    ReleaseFoldingBuffers();
    return Finish(output);
}

} // namespace

bool edf_single_pass(const std::uint8_t* const* frames, std::uint64_t count, int width, int height,
                     std::uint8_t* output, EdfCallback callback, std::uint64_t user, int scale,
                     const EdfSinglePassOptions& options) {
    const EdfReporter report{callback, user};
    if (width < 1 || height < 1 || frames == nullptr) {
        report(0, EDF_ERR_FAILED);
        return false;
    }
    return SinglePassStack(frames, count, width, height, report, scale, options).Run(output);
}
