#pragma once
// The single pass's sharpening filter: a real-to-complex 2-D FFT (FFTW, in place) of each colour
// channel multiplied by a radial high-boost mask, 1 at the high frequencies and falling over a
// quarter sine wave towards the zero frequency, then divided by its value there so that the mean
// stays and the detail grows. The mask is symmetric, so the half spectrum of a real channel is all
// it needs, and the channel comes back real. It holds one channel at a time.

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

    // Results: 0 done, -1 not set up, -4 the run flag was found cleared. A channel is named by its
    // byte in a 24-bit pixel (0 blue, 1 green, 2 red).
    int Setup(int width, int height);
    int BuildMask();
    // Channel `byte` of rows y0 .. y1 - 1; rows apart may be loaded at the same time.
    int LoadChannel(const std::uint8_t* pixels, std::size_t stride, int byte, int y0, int y1);
    // Loads a channel map of `width` floats a row and transforms it.
    int LoadPlane(const float* values);
    int Forward();
    int ApplyMask();
    int ApplyMask(int y0, int y1); // spectrum rows y0 .. y1 - 1 of the height's
    int Inverse();
    // After Inverse: the channel kept within the frames' range around each pixel.
    int LimitToRange(const EdfFrameRange& range, int byte);
    // After Inverse: row y of the channel as `width` bytes.
    int RowBytes(int y, std::uint8_t* out) const;
    // After Inverse: rows y0 .. y1 - 1 of the channel into channel `byte` of the pixels.
    int StoreChannel(std::uint8_t* pixels, std::size_t stride, int byte, int y0, int y1) const;

    // The mask at frequency cell (x, y) of the full width x height spectrum.
    float mask(int x, int y) const {
        return mask_[std::size_t(y) * spectralWidth() + (x <= width_ / 2 ? x : width_ - x)];
    }

private:
    bool Cancelled() const { return !edf_flag_set(runFlag_); }
    // Complex cells per spectrum row; a channel row holds twice as many floats (the last unused).
    int spectralWidth() const { return width_ / 2 + 1; }
    std::size_t rowFloats() const { return 2 * std::size_t(spectralWidth()); }
    float* row(int y) const { return channel_ + std::size_t(y) * rowFloats(); }

    float cutoff_ = 0.65f;
    float transition_ = 1.0f;
    EdfFlag* runFlag_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<float[]> mask_;
    fftwf_plan forward_ = nullptr;
    fftwf_plan backward_ = nullptr;
    // The channel's row y: width floats of the picture, or spectralWidth complex values. The channels
    // pass through it one after another: three side by side held 2.5 MB more at 640 x 480, at a
    // two-frame job's peak, and one on small pages takes a third of their page faults, each page
    // written once a job and reused after.
    EdfHugePageRange channelRange_;
    float* channel_ = nullptr;
};
