#pragma once
// The single pass's sharpening filter: a real-to-complex 2-D FFT (FFTW, in place) of each colour
// channel multiplied by a radial high-boost mask, 1 at the high frequencies and falling over a
// quarter sine wave towards the zero frequency, then divided by its value there so that the mean
// stays and the detail grows. The mask is symmetric, so the half spectrum of a real channel is all
// it needs, and the channel comes back real.

#include "composite/edf_huge_page_range.h"
#include "composite/edf_overshoot_limit.h"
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
    // The same for rows y0 .. y1 - 1 alone; rows apart may be done at the same time.
    int LoadRgb(const std::uint8_t* pixels, std::size_t stride, int y0, int y1);
    // Loads three channel maps and transforms them.
    int LoadPlanes(const float* red, const float* green, const float* blue);
    int Forward();
    int ApplyMask();
    int ApplyMask(int y0, int y1); // spectrum rows y0 .. y1 - 1 of the height's
    int Inverse();
    // After Inverse: each channel kept within the frames' range around each pixel.
    int LimitToRange(const EdfFrameRange& range);
    int StoreRgb(std::uint8_t* pixels, std::size_t stride);
    int StoreRgb(std::uint8_t* pixels, std::size_t stride, int y0, int y1);

    // The mask at frequency cell (x, y) of the full width x height spectrum.
    float mask(int x, int y) const {
        return mask_[std::size_t(y) * spectralWidth() + (x <= width_ / 2 ? x : width_ - x)];
    }

private:
    bool Cancelled() const { return !edf_flag_set(runFlag_); }
    // Complex cells per spectrum row; a channel row holds twice as many floats (the last unused).
    int spectralWidth() const { return width_ / 2 + 1; }
    std::size_t rowFloats() const { return 2 * std::size_t(spectralWidth()); }
    float* channel(int c) const { return channels_[c]; }

    float cutoff_ = 0.65f;
    float transition_ = 1.0f;
    EdfFlag* runFlag_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<float[]> mask_;
    fftwf_plan forward_ = nullptr;
    fftwf_plan backward_ = nullptr;
    // Each channel's row y: width floats of the picture, or spectralWidth complex values. The three
    // lie side by side in huge pages: each is touched whole right after it is made, and a page fault
    // per 4 KiB (some 900 of them at 640 x 480) costs a virtual machine more than the transforms.
    EdfHugePageRange channelRange_;
    float* channels_[3] = {};
};
