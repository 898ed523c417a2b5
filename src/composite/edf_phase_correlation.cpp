#include "composite/edf_phase_correlation.h"

#include "composite/edf_affine_warp.h"
#include "composite/edf_fftw.h"
#include "composite/edf_fftw_wisdom.h"
#include "composite/edf_working_memory.h"

#include <fftw3.h>

#include <xmmintrin.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Sizes whose transforms a thread keeps: a registration measures three levels and their tiles.
constexpr std::size_t kKeptSizes = 4;
// Plans the process keeps: as many sizes as a thread's transforms, each timed (the registration's)
// and estimated (the check's, which take the timed choice where the registration made one).
constexpr std::size_t kKeptPlans = 2 * kKeptSizes;
// Band weights the process keeps: for as many sizes as a thread's transforms, each
// with the two band limits a registration uses (near and far focus).
constexpr std::size_t kKeptBands = 2 * kKeptSizes;

int HalfWidth(cv::Size size) {
    return size.width / 2 + 1;
}

// A list of the entries used last, the most recent first: the entry `matches` finds, moved to the
// front, or the one `make` makes put there, the least recently used going when `capacity` are kept.
template <typename Entry, typename Matches, typename Make>
Entry& MostRecent(std::vector<Entry>& list, std::size_t capacity, Matches matches, Make make) {
    const auto found = std::find_if(list.begin(), list.end(), matches);
    if (found != list.end()) {
        std::rotate(list.begin(), found, found + 1);
        return list.front();
    }
    if (list.size() >= capacity)
        list.pop_back();
    list.insert(list.begin(), make());
    return list.front();
}

// FFTW's real transforms of one size, planned once for the process: a picture into the half of
// its spectrum that the other half mirrors, and back. Half the work and memory of a full complex
// transform, the same correlation, in place. Each pair of frames is matched on a thread of its own, and
// planning its sizes again on every one (even from kept choices, edf_fftw_wisdom.h) took a
// seven-frame job 10-15 ms of processor time. A plan runs on any thread's array at once (FFTW's
// new-array execution), so the threads share it.
class HalfSpectrumPlans {
public:
    // Planned on the array of the thread that first needs them, before it holds anything: timed
    // planning writes over it. Every thread's array is as aligned (FFTW's allocation or the
    // working memory's, both beyond what FFTW's vectors need), which a plan made on one needs of
    // the others.
    HalfSpectrumPlans(cv::Size size, EdfPhasePlanning planning, fftwf_complex* array)
        : size_(size), planning_(planning) {
        // A registration spends a third of its time in these transforms: timing the candidates
        // once makes every later job's transforms a third to a half faster. Asked before the
        // planner's lock is taken: the kept choices are written out under their file's lock and
        // then the planner's, and the other order could leave two threads waiting on each other.
        const unsigned rigour =
            planning == EdfPhasePlanning::Timed && EdfKeepsFftwWisdom() ? FFTW_MEASURE : FFTW_ESTIMATE;
        {
            std::lock_guard lock(edf_fftw_planner_mutex());
            // One thread per transform: pairs of frames are matched on threads of their own, and a
            // transform this small would spend more on waking helpers than it saves.
            const EdfSingleThreadedPlanning single;
            forward_ = EdfPlanFromKeptChoices(rigour, [&](unsigned flags) {
                return fftwf_plan_dft_r2c_2d(size.height, size.width, reinterpret_cast<float*>(array), array,
                                             flags);
            });
            inverse_ = EdfPlanFromKeptChoices(rigour, [&](unsigned flags) {
                return fftwf_plan_dft_c2r_2d(size.height, size.width, array, reinterpret_cast<float*>(array),
                                             flags);
            });
        }
        if (forward_ == nullptr || inverse_ == nullptr) {
            std::lock_guard lock(edf_fftw_planner_mutex());
            Release();
            throw std::bad_alloc();
        }
    }
    HalfSpectrumPlans(const HalfSpectrumPlans&) = delete;
    HalfSpectrumPlans& operator=(const HalfSpectrumPlans&) = delete;
    ~HalfSpectrumPlans() {
        std::lock_guard lock(edf_fftw_planner_mutex());
        Release();
    }

    cv::Size size() const { return size_; }
    EdfPhasePlanning planning() const { return planning_; }
    void Forward(fftwf_complex* array) const {
        fftwf_execute_dft_r2c(forward_, reinterpret_cast<float*>(array), array);
    }
    void Inverse(fftwf_complex* array) const {
        fftwf_execute_dft_c2r(inverse_, array, reinterpret_cast<float*>(array));
    }

private:
    // Under the planner lock.
    void Release() {
        if (forward_ != nullptr)
            fftwf_destroy_plan(forward_);
        if (inverse_ != nullptr)
            fftwf_destroy_plan(inverse_);
        forward_ = inverse_ = nullptr;
    }

    cv::Size size_;
    EdfPhasePlanning planning_;
    fftwf_plan forward_ = nullptr;
    fftwf_plan inverse_ = nullptr;
};

// The plans of the sizes used last, the least recently used going first. A thread's transforms
// hold on to their plans however the list changes.
struct KeptPlans {
    std::mutex mutex;
    std::vector<std::shared_ptr<const HalfSpectrumPlans>> list;
};

KeptPlans& ProcessPlans() {
    // The planner lock is made first, so that it outlives the kept plans, which take it to go, at
    // the process's exit.
    edf_fftw_planner_mutex();
    static KeptPlans kept;
    return kept;
}

// Made under the lock: threads that want the same size wait for the one planning it.
std::shared_ptr<const HalfSpectrumPlans> PlansFor(cv::Size size, EdfPhasePlanning planning,
                                                  fftwf_complex* array) {
    KeptPlans& kept = ProcessPlans();
    std::lock_guard lock(kept.mutex);
    return MostRecent(
        kept.list, kKeptPlans, [&](const auto& p) { return p->size() == size && p->planning() == planning; },
        [&] { return std::make_shared<const HalfSpectrumPlans>(size, planning, array); });
}

// One thread's array for the transforms of one size, transformed in place: the picture's rows
// padded to the half spectrum's (a float or two more), which the spectrum then takes over. Separate
// arrays for the picture and its spectrum cost a 512 x 512 registration 1 MB more a thread, for
// transforms 5-10 % faster.
class HalfSpectrumTransforms {
public:
    HalfSpectrumTransforms(cv::Size size, EdfPhasePlanning planning)
        : array_(AllocateArray(std::size_t(size.height) * std::size_t(HalfWidth(size)))) {
        if (array_ == nullptr)
            throw std::bad_alloc();
        try {
            plans_ = PlansFor(size, planning, array_);
        } catch (...) {
            FreeArray(array_);
            throw;
        }
    }
    HalfSpectrumTransforms(const HalfSpectrumTransforms&) = delete;
    HalfSpectrumTransforms& operator=(const HalfSpectrumTransforms&) = delete;
    ~HalfSpectrumTransforms() { FreeArray(array_); }

    cv::Size size() const { return plans_->size(); }
    EdfPhasePlanning planning() const { return plans_->planning(); }
    // The picture's rows; the inverse transform leaves there the sum over the spectrum (unscaled).
    cv::Mat Spatial() const {
        return cv::Mat(size(), CV_32F, array_, std::size_t(HalfWidth(size())) * sizeof(fftwf_complex));
    }
    // The half spectrum: height rows of width / 2 + 1 complex values.
    cv::Mat Spectral() const { return cv::Mat(size().height, HalfWidth(size()), CV_32FC2, array_); }
    void Forward() const { plans_->Forward(array_); }
    void Inverse() const { plans_->Inverse(array_); } // overwrites the spectrum

private:
    // From the working memory inside alignment and its check, else FFTW's aligned allocation.
    static fftwf_complex* AllocateArray(std::size_t count) {
        void* block = EdfWorkingAllocate(count * sizeof(fftwf_complex));
        return static_cast<fftwf_complex*>(block != nullptr ? block
                                                            : fftwf_malloc(count * sizeof(fftwf_complex)));
    }
    static void FreeArray(void* block) {
        if (!EdfWorkingFree(block))
            fftwf_free(block);
    }

    fftwf_complex* array_;
    std::shared_ptr<const HalfSpectrumPlans> plans_;
};

using KeptTransforms = std::vector<std::unique_ptr<HalfSpectrumTransforms>>;

KeptTransforms& ThisThreadsTransforms() {
    thread_local KeptTransforms kept;
    return kept;
}

// This thread's transforms of that size and planning, made on first use; the least recently used
// go first.
const HalfSpectrumTransforms& TransformsFor(cv::Size size, EdfPhasePlanning planning) {
    return *MostRecent(
        ThisThreadsTransforms(), kKeptSizes,
        [&](const auto& t) { return t->size() == size && t->planning() == planning; },
        [&] { return std::make_unique<HalfSpectrumTransforms>(size, planning); });
}

// The picture times the window into the transforms' rows, then its half spectrum.
void TransformWindowed(const cv::Mat& image, const EdfHannWindow& window, const HalfSpectrumTransforms& t) {
    cv::Mat rows = t.Spatial();
    window.Multiply(image, rows);
    t.Forward();
}

// Frequency i of n and frequency n - i have the same square: the one of them up to n / 2.
int FoldedFrequency(int i, int n) {
    return i <= n / 2 ? i : n - i;
}

// The Gaussian band weights of the half spectrum, scaled so that they sum to the picture's area
// over the whole spectrum: identical pictures then peak at 1. Rows y and height - y have the same
// weights: rows 0 to height / 2 alone are kept (a quarter of a megabyte less at 512 x 512).
cv::Mat HalfBandWeights(cv::Size size, double bandSigma) {
    const int half = HalfWidth(size);
    cv::Mat band(size.height / 2 + 1, half, CV_32F);
    const auto frequency = [](int i, int n) { return double(i <= n / 2 ? i : i - n) / double(n) * 2.0; };
    // A weight depends on the frequencies' squares only, which the negative ones share with the
    // positive ones to the bit: each is worked out once, for rows and columns up to half the size.
    const int rows = size.height / 2 + 1, columns = size.width / 2 + 1;
    std::vector<double> weights(std::size_t(rows) * std::size_t(columns));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const double fx = frequency(x, size.width), fy = frequency(y, size.height);
            weights[std::size_t(y) * std::size_t(columns) + std::size_t(x)] =
                std::exp(-(fx * fx + fy * fy) / (2 * bandSigma * bandSigma));
        }
    double sum = 0;
    for (int y = 0; y < size.height; ++y) {
        const double* row =
            weights.data() + std::size_t(FoldedFrequency(y, size.height)) * std::size_t(columns);
        for (int x = 0; x < size.width; ++x) {
            const double w = row[FoldedFrequency(x, size.width)];
            if (x < half && y < band.rows)
                band.at<float>(y, x) = float(w);
            sum += w;
        }
    }
    band *= double(size.area()) / sum;
    return band;
}

// The band weights of one size and band limit.
struct KeptBand {
    cv::Size size;
    double bandSigma = 0;
    cv::Mat band;
};

// The band depends on the size and band limit only, and a registration alternates between a few
// sizes (its levels, tiles and the far-focus band) many times, on a thread per pair of frames that
// ends with its pair: the process keeps the ones used last, the least recently used going first.
// Matrices share their data, so a reference holds on to its band however the list changes, and no
// thread writes them after they are made.
struct KeptBands {
    std::mutex mutex;
    std::vector<KeptBand> list;
};

KeptBands& ProcessBands() {
    static KeptBands kept;
    return kept;
}

// Made under the lock: threads that want the same size wait for the one making it.
cv::Mat BandFor(cv::Size size, double bandSigma) {
    KeptBands& kept = ProcessBands();
    std::lock_guard lock(kept.mutex);
    return MostRecent(
               kept.list, kKeptBands,
               [&](const KeptBand& k) { return k.size == size && k.bandSigma == bandSigma; },
               [&] {
                   return KeptBand{size, bandSigma, HalfBandWeights(size, bandSigma)};
               })
        .band;
}

// One row of the whitened, band-weighted cross-power spectrum, written over the moving spectrum
// `c` (n complex values, real and imaginary parts side by side). Four values a step, their parts
// gathered into vectors of their own; the same operations in the same order as one at a time, so
// the same floats.
void WhitenedCrossRow(const float* a, const float* w, float* c, int n) {
    int x = 0;
    const __m128 tiny = _mm_set1_ps(1e-20f);
    for (; x + 4 <= n; x += 4) {
        const __m128 a01 = _mm_loadu_ps(a + 2 * x), a23 = _mm_loadu_ps(a + 2 * x + 4);
        const __m128 b01 = _mm_loadu_ps(c + 2 * x), b23 = _mm_loadu_ps(c + 2 * x + 4);
        const __m128 ar = _mm_shuffle_ps(a01, a23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 ai = _mm_shuffle_ps(a01, a23, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 br = _mm_shuffle_ps(b01, b23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 bi = _mm_shuffle_ps(b01, b23, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 re = _mm_add_ps(_mm_mul_ps(ar, br), _mm_mul_ps(ai, bi));
        const __m128 im = _mm_sub_ps(_mm_mul_ps(ai, br), _mm_mul_ps(ar, bi));
        const __m128 magnitude =
            _mm_add_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))), tiny);
        const __m128 scale = _mm_div_ps(_mm_loadu_ps(w + x), magnitude);
        const __m128 outRe = _mm_mul_ps(re, scale), outIm = _mm_mul_ps(im, scale);
        _mm_storeu_ps(c + 2 * x, _mm_unpacklo_ps(outRe, outIm));
        _mm_storeu_ps(c + 2 * x + 4, _mm_unpackhi_ps(outRe, outIm));
    }
    for (; x < n; ++x) {
        const float br = c[2 * x], bi = c[2 * x + 1];
        const float re = a[2 * x] * br + a[2 * x + 1] * bi;
        const float im = a[2 * x + 1] * br - a[2 * x] * bi;
        const float scale = w[x] / (std::sqrt(re * re + im * im) + 1e-20f);
        c[2 * x] = re * scale;
        c[2 * x + 1] = im * scale;
    }
}

} // namespace

void EdfReleaseThreadPhaseTransforms() {
    ThisThreadsTransforms().clear();
}

void EdfReleasePhaseTransforms() {
    EdfReleaseThreadPhaseTransforms();
    {
        KeptPlans& plans = ProcessPlans();
        std::lock_guard lock(plans.mutex);
        plans.list.clear();
    }
    KeptBands& bands = ProcessBands();
    std::lock_guard lock(bands.mutex);
    bands.list.clear();
}

double EdfParabolaPeak(double below, double centre, double above) {
    const double curvature = below - 2 * centre + above;
    if (curvature >= 0)
        return 0.0;
    return std::clamp(0.5 * (below - above) / curvature, -0.5, 0.5);
}

EdfPhaseReference::EdfPhaseReference(const cv::Mat& reference, double bandSigma, EdfPhasePlanning planning)
    : planning_(planning), window_(reference.size()), band_(BandFor(reference.size(), bandSigma)) {
    const HalfSpectrumTransforms& t = TransformsFor(reference.size(), planning_);
    TransformWindowed(reference, window_, t);
    spectrum_ = t.Spectral().clone();
}

EdfPhaseReference::EdfPhaseReference(const cv::Mat& reference, const cv::Rect& area, double bandSigma)
    : planning_(EdfPhasePlanning::Estimated), window_(reference.size(), area),
      band_(BandFor(reference.size(), bandSigma)) {
    const HalfSpectrumTransforms& t = TransformsFor(reference.size(), planning_);
    TransformWindowed(reference, window_, t);
    spectrum_ = t.Spectral().clone();
}

EdfPhaseMatch EdfPhaseReference::Match(const cv::Mat& moving) const {
    TransformWindowed(moving, window_, TransformsFor(size(), planning_));
    return MatchTransformed();
}

EdfPhaseMatch EdfPhaseReference::MatchWarped(const cv::Mat& moving, const cv::Matx23d& map,
                                             cv::Point origin) const {
    const HalfSpectrumTransforms& t = TransformsFor(size(), planning_);
    cv::Mat rows = t.Spatial();
    EdfWarpGreyBilinear(moving, rows, cv::Rect(origin, size()), map);
    window_.Multiply(rows, rows);
    t.Forward();
    return MatchTransformed();
}

EdfPhaseMatch EdfPhaseReference::MatchTransformed() const {
    const HalfSpectrumTransforms& t = TransformsFor(size(), planning_);
    // The cross-power spectrum, whitened and band-limited, in one pass over the moving spectrum.
    cv::Mat cross = t.Spectral();
    for (int y = 0; y < cross.rows; ++y)
        WhitenedCrossRow(spectrum_.ptr<float>(y), band_.ptr<float>(FoldedFrequency(y, cross.rows)),
                         cross.ptr<float>(y), cross.cols);
    t.Inverse();
    const cv::Mat surface = t.Spatial();
    double peak = 0;
    cv::Point at;
    cv::minMaxLoc(surface, nullptr, &peak, nullptr, &at);
    const int w = surface.cols, h = surface.rows;
    const auto value = [&](int x, int y) { return double(surface.at<float>((y + h) % h, (x + w) % w)); };
    const double x = at.x + EdfParabolaPeak(value(at.x - 1, at.y), peak, value(at.x + 1, at.y));
    const double y = at.y + EdfParabolaPeak(value(at.x, at.y - 1), peak, value(at.x, at.y + 1));
    // The surface's origin is no shift; beyond half the size it wraps to negative shifts. The
    // inverse transform is unscaled: the peak is divided by the number of samples.
    return {{-(x > w / 2.0 ? x - w : x), -(y > h / 2.0 ? y - h : y)}, peak / double(size().area())};
}
