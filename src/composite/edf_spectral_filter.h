#pragma once
// The single pass's sharpening filter: a complex 2-D FFT (FFTW) of each colour channel multiplied
// by a radial high-boost mask, 1 at the high frequencies and falling over a quarter sine wave towards
// the zero frequency, then divided by its value there so that the mean stays and the detail grows.

#include "composite/edf_types.h"

#include <cstddef>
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
    // Loads three channel maps and transforms them.
    int LoadPlanes(const float* red, const float* green, const float* blue);
    int Forward();
    int ApplyMask();
    int Inverse();
    int StoreRgb(std::uint8_t* pixels, std::size_t stride);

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
