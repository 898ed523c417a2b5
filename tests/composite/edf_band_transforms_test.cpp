#include "composite/edf_band_transforms.h"
#include "composite/edf_fftw.h"
#include "composite/edf_fftw_wisdom.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct FftwArray {
    explicit FftwArray(std::size_t floats) : data(fftwf_alloc_real(floats)), size(floats) {}
    ~FftwArray() { fftwf_free(data); }
    FftwArray(const FftwArray&) = delete;
    FftwArray& operator=(const FftwArray&) = delete;
    float* data;
    std::size_t size;
};

struct TransformCase {
    const char* name;
    int rows, length;
};

// rows x length reals at row stride length + 2, as the band filter lays a plane out; the pad is 0.
void FillRandom(float* array, int rows, int length, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, 255.0f);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < length + 2; ++c)
            array[std::size_t(r) * std::size_t(length + 2) + std::size_t(c)] =
                c < length ? value(random) : 0.0f;
}

double RootSumSquares(const float* array, int rows, int length) {
    double sum = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < length; ++c) {
            const double v = array[std::size_t(r) * std::size_t(length + 2) + std::size_t(c)];
            sum += v * v;
        }
    return std::sqrt(sum);
}

// A floating-point FFT of N points errs by about log2(N) roundings along each path of its sums:
// max |error| <= |error|_2 <= c log2(N) eps |X|_2, with |X|_2 = sqrt(N) |x|_2 (Parseval), and c = 2
// covers FFTW's algorithms. Two transforms compared may each err by that much.
double SpectrumBound(int rows, int length, double inputNorm) {
    const double n = double(rows) * double(length);
    return 2.0 * 2.0 * std::log2(n) * FLT_EPSILON * std::sqrt(n) * inputNorm;
}

// One array through a filter: filled from `input`, its spectrum copied out between the column
// passes (and scaled by `gain`), and read back into `output`.
struct FilterRun {
    std::vector<float> spectrum;
    std::vector<float> output;
};

FilterRun RunFilter(const EdfBandTransforms& transforms, const TransformCase& c,
                    const std::vector<float>& input, float gain, EdfWorkerPool& workers) {
    const std::size_t stride = std::size_t(c.length) + 2, floats = std::size_t(c.rows) * stride;
    FftwArray array(floats);
    FilterRun run{std::vector<float>(floats, 0.0f), std::vector<float>(floats, 0.0f)};
    float* const arrays[1] = {array.data};
    EdfBandPasses passes;
    passes.fillRows = [&](int first, int end) {
        std::memcpy(array.data + std::size_t(first) * stride, input.data() + std::size_t(first) * stride,
                    std::size_t(end - first) * stride * sizeof(float));
    };
    passes.scaleColumns = [&](int first, int end) {
        for (int r = 0; r < c.rows; ++r)
            for (std::size_t e = r * stride + 2 * std::size_t(first); e < r * stride + 2 * std::size_t(end);
                 ++e) {
                run.spectrum[e] = array.data[e];
                array.data[e] *= gain;
            }
    };
    passes.readRows = [&](int first, int end) {
        for (int r = first; r < end; ++r)
            std::memcpy(run.output.data() + std::size_t(r) * stride, array.data + std::size_t(r) * stride,
                        std::size_t(c.length) * sizeof(float));
    };
    transforms.Filter(arrays, 1, passes, workers);
    return run;
}

class EdfBandTransformsTest : public ::testing::TestWithParam<TransformCase> {};

// The blocks' passes against FFTW's own 2-D plan of the same array: the spectrum, and the way back
// after every value was scaled; the blocks cut in two ways (a whole block and a shorter last one, or
// a plane smaller than a block).
TEST_P(EdfBandTransformsTest, MatchesTheLibrarys2dTransform) {
    const TransformCase c = GetParam();
    const std::size_t stride = std::size_t(c.length) + 2, floats = std::size_t(c.rows) * stride;
    FftwArray theirs(floats), planning(floats);
    EdfBandTransforms transforms;
    fftwf_plan forward = nullptr, inverse = nullptr;
    {
        std::lock_guard lock(edf_fftw_planner_mutex());
        ASSERT_TRUE(transforms.Plan(c.rows, c.length, planning.data, kEdfFusionPlanFlags));
        auto* spectrum = reinterpret_cast<fftwf_complex*>(theirs.data);
        forward = fftwf_plan_dft_r2c_2d(c.rows, c.length, theirs.data, spectrum, FFTW_ESTIMATE);
        inverse = fftwf_plan_dft_c2r_2d(c.rows, c.length, spectrum, theirs.data, FFTW_ESTIMATE);
    }
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(inverse, nullptr);
    std::vector<float> input(floats);
    FillRandom(input.data(), c.rows, c.length, 7);
    std::memcpy(theirs.data, input.data(), floats * sizeof(float));
    const double norm = RootSumSquares(input.data(), c.rows, c.length);

    EdfWorkerPool workers;
    workers.Start(2);
    constexpr float kGain = 0.5f;
    const FilterRun ours = RunFilter(transforms, c, input, kGain, workers);
    fftwf_execute(forward);
    // The half spectrum fills each row whole: length / 2 + 1 complex values.
    const double spectrumBound = SpectrumBound(c.rows, c.length, norm);
    double largest = 0;
    for (std::size_t e = 0; e < floats; ++e)
        largest = std::max(largest, double(std::fabs(ours.spectrum[e] - theirs.data[e])));
    EXPECT_LE(largest, spectrumBound);

    for (std::size_t e = 0; e < floats; ++e)
        theirs.data[e] *= kGain;
    fftwf_execute(inverse);
    // Unnormalised both ways: N times the scaled input, within the bound of the two transforms.
    double back = 0;
    for (int r = 0; r < c.rows; ++r)
        for (int x = 0; x < c.length; ++x) {
            const std::size_t e = std::size_t(r) * stride + std::size_t(x);
            back = std::max(back, double(std::fabs(ours.output[e] - theirs.data[e])));
        }
    EXPECT_LE(back, 2.0 * spectrumBound);

    std::lock_guard lock(edf_fftw_planner_mutex());
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    transforms.Release();
}

// Each block is the same transform whichever worker runs it: the result does not depend on how many
// share them.
TEST_P(EdfBandTransformsTest, SameResultOnAnyNumberOfWorkers) {
    const TransformCase c = GetParam();
    const std::size_t floats = std::size_t(c.rows) * std::size_t(c.length + 2);
    FftwArray planning(floats);
    EdfBandTransforms transforms;
    {
        std::lock_guard lock(edf_fftw_planner_mutex());
        ASSERT_TRUE(transforms.Plan(c.rows, c.length, planning.data, kEdfFusionPlanFlags));
    }
    std::vector<float> input(floats);
    FillRandom(input.data(), c.rows, c.length, 11);
    EdfWorkerPool none;
    const FilterRun alone = RunFilter(transforms, c, input, 0.25f, none);
    for (const int count : {2, 4}) {
        SCOPED_TRACE(count);
        EdfWorkerPool workers;
        workers.Start(count);
        const FilterRun shared = RunFilter(transforms, c, input, 0.25f, workers);
        EXPECT_EQ(shared.spectrum, alone.spectrum);
        EXPECT_EQ(shared.output, alone.output);
    }
    std::lock_guard lock(edf_fftw_planner_mutex());
    transforms.Release();
}

INSTANTIATE_TEST_SUITE_P(Sizes, EdfBandTransformsTest,
                         ::testing::Values(TransformCase{"square", 576, 576}, TransformCase{"wide", 648, 486},
                                           TransformCase{"under a block", 20, 40},
                                           TransformCase{"odd rows", 33, 10}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST(EdfBandTransforms, RefusesAnEmptyPlane) {
    EdfBandTransforms transforms;
    float buffer[8] = {};
    std::lock_guard lock(edf_fftw_planner_mutex());
    EXPECT_FALSE(transforms.Plan(0, 4, buffer, kEdfFusionPlanFlags));
    EXPECT_FALSE(transforms.planned());
    // Rows are padded to length + 2 floats, a whole number of complex values for even lengths only.
    EXPECT_FALSE(transforms.Plan(2, 3, buffer, kEdfFusionPlanFlags));
    EXPECT_FALSE(transforms.planned());
}

} // namespace
