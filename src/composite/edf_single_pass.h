#pragma once
// The single-pass focus-stacking path: every frame is matched to frame 0, its fine detail measured
// with a frequency-domain high boost, and folded into a detail-weighted average that is finally
// sharpened by the same filter. Memory stays at a fixed number of frame-sized maps.

#include "composite/edf_types.h"

#include <cstdint>
#include <memory>

#include <fftw3.h>

class EdfSpectralFilter {
public:
    explicit EdfSpectralFilter(EdfFlag* runFlag);
    ~EdfSpectralFilter();
    EdfSpectralFilter(const EdfSpectralFilter&) = delete;
    EdfSpectralFilter& operator=(const EdfSpectralFilter&) = delete;

    // Results: 0 done, -1 not set up, -4 the run flag was found cleared.
    int Setup(int width, int height);
    int BuildMask();
    int LoadRgb(const std::uint8_t* pixels, std::size_t stride);
    int LoadPlanes(const float* red, const float* green, const float* blue);
    int Forward();
    int ApplyMask();
    int Inverse();
    int StoreRgb(std::uint8_t* pixels, std::size_t stride);
    // Mode 0 adds one frame weighted by its activity; mode 1 turns the sums into averages.
    int AccumulateColours(const std::uint8_t* pixels, int mode, float* redAverage, float* redSum,
                          float* greenSum, std::int32_t* weights, float* blueSum, std::size_t stride,
                          const std::int32_t* activity);

    float mask(int x, int y) const { return mask_[std::size_t(y) * width_ + x]; }

private:
    struct FftwFree {
        void operator()(void* p) const { fftwf_free(p); }
    };
    using Complex = std::unique_ptr<fftwf_complex, FftwFree>;
    bool Cancelled() const { return !edf_flag_set(runFlag_); }

    float cutoff_ = 0.65f;
    float transition_ = 1.0f;
    EdfFlag* runFlag_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<float[]> mask_;
    fftwf_plan forward_ = nullptr;
    fftwf_plan backward_ = nullptr;
    Complex spatial_[3];
    Complex spectral_[3];
};

// Writes the composite into `output` and returns true (progress 100 reported), or reports one
// negative code and returns false. `scale` is 100 for memory jobs and 90 for file jobs.
bool edf_single_pass(const std::uint8_t* const* frames, std::uint64_t count, int width, int height,
                     std::uint8_t* output, EdfCallback callback, std::uint64_t user, int scale);
