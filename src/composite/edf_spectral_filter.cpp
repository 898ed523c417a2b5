#include "composite/edf_spectral_filter.h"

#include "composite/edf_fftw.h"
#include "composite/edf_vector_clones.h"
#include "image/packed_dib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// A channel value as a byte: its size (a negative overshoot comes back as its size), scaled and
// rounded, at most 255. Limited before the conversion so that it fits the 32-bit one vectors have.
inline std::uint8_t Level(float v, float scale) {
    const double m = std::min(std::fabs(double(v)) * double(scale) + 0.5, 255.0);
    return std::uint8_t(int(m));
}

EDF_VECTOR_CLONES void StoreRow(const float* red, const float* green, const float* blue, float scale,
                                int width, std::uint8_t* row) {
    for (int x = 0; x < width; ++x) {
        row[3 * x] = Level(blue[x], scale);
        row[3 * x + 1] = Level(green[x], scale);
        row[3 * x + 2] = Level(red[x], scale);
    }
}

} // namespace

EdfSpectralFilter::EdfSpectralFilter(EdfFlag* runFlag) : runFlag_(runFlag) {}

EdfSpectralFilter::~EdfSpectralFilter() {
    std::lock_guard lock(edf_fftw_planner_mutex());
    if (forward_ != nullptr)
        fftwf_destroy_plan(forward_);
    if (backward_ != nullptr)
        fftwf_destroy_plan(backward_);
}

int EdfSpectralFilter::Setup(int width, int height) {
    if (width < 1 || height < 1)
        return -1;
    width_ = width;
    height_ = height;
    // Each channel starts on a 64-byte boundary, as FFTW's own arrays do: the plan made on the first
    // runs on all three.
    const std::size_t channelBytes = (sizeof(float) * rowFloats() * std::size_t(height) + 63) / 64 * 64;
    if (!channelRange_.Reserve(3 * channelBytes))
        return -1;
    for (int c = 0; c < 3; ++c) {
        channels_[c] = reinterpret_cast<float*>(channelRange_.base() + std::size_t(c) * channelBytes);
        std::memset(channels_[c], 0, channelBytes);
    }
    {
        float* a = channel(0);
        auto* spectrum = reinterpret_cast<fftwf_complex*>(a);
        const int n[2] = {height, width};
        const int embed[2] = {height, int(rowFloats())};
        const int spectralEmbed[2] = {height, spectralWidth()};
        std::lock_guard lock(edf_fftw_planner_mutex());
        forward_ =
            fftwf_plan_many_dft_r2c(2, n, 1, a, embed, 1, 0, spectrum, spectralEmbed, 1, 0, FFTW_ESTIMATE);
        backward_ =
            fftwf_plan_many_dft_c2r(2, n, 1, spectrum, spectralEmbed, 1, 0, a, embed, 1, 0, FFTW_ESTIMATE);
    }
    if (forward_ == nullptr || backward_ == nullptr)
        return -1;
    mask_.reset(new (std::nothrow) float[std::size_t(spectralWidth()) * height]);
    if (!mask_)
        return -1;
    dib_advise_huge_pages(mask_.get(), sizeof(float) * std::size_t(spectralWidth()) * std::size_t(height));
    return 0;
}

int EdfSpectralFilter::BuildMask() {
    if (!mask_)
        return -1;
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        const float fy = 1.0f - 2.0f * float(y) / float(height_);
        for (int x = 0; x < spectralWidth(); ++x) {
            const float fx = 1.0f - 2.0f * float(x) / float(width_);
            const float r = std::sqrt(fx * fx + fy * fy) / 1.4142135f;
            const float t = std::clamp(r - cutoff_, 0.0f, 1.0f);
            float m = 1.0f + std::sin(t / transition_ * 1.5707964f - 3.1415927f);
            if (m < 0.0f || t > transition_)
                m = 0.0f;
            mask_[std::size_t(y) * spectralWidth() + x] = m;
        }
    }
    return 0;
}

int EdfSpectralFilter::LoadRgb(const std::uint8_t* pixels, std::size_t stride) {
    return LoadRgb(pixels, stride, 0, height_);
}

int EdfSpectralFilter::LoadRgb(const std::uint8_t* pixels, std::size_t stride, int y0, int y1) {
    if (!mask_)
        return -1;
    float* red = channel(0);
    float* green = channel(1);
    float* blue = channel(2);
    for (int y = y0; y < y1; ++y) {
        if (Cancelled())
            return -4;
        const std::uint8_t* row = pixels + std::size_t(y) * stride;
        const std::size_t o = std::size_t(y) * rowFloats();
        for (int x = 0; x < width_; ++x) {
            red[o + x] = float(row[3 * x + 2]);
            green[o + x] = float(row[3 * x + 1]);
            blue[o + x] = float(row[3 * x]);
        }
    }
    return 0;
}

int EdfSpectralFilter::LoadPlanes(const float* red, const float* green, const float* blue) {
    if (!mask_)
        return -1;
    const float* maps[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        if (Cancelled())
            return -4;
        for (int y = 0; y < height_; ++y)
            std::memcpy(channel(c) + std::size_t(y) * rowFloats(), maps[c] + std::size_t(y) * width_,
                        sizeof(float) * std::size_t(width_));
    }
    return Forward();
}

int EdfSpectralFilter::Forward() {
    if (forward_ == nullptr)
        return -1;
    for (int c = 0; c < 3; ++c) {
        if (Cancelled())
            return -4;
        fftwf_execute_dft_r2c(forward_, channel(c), reinterpret_cast<fftwf_complex*>(channel(c)));
    }
    return 0;
}

int EdfSpectralFilter::ApplyMask() {
    return ApplyMask(0, height_);
}

int EdfSpectralFilter::ApplyMask(int y0, int y1) {
    if (!mask_)
        return -1;
    const float g = mask_[0] > 0.0009765625f ? 1.0f / mask_[0] : 1.0f;
    const int sw = spectralWidth();
    for (int y = y0; y < y1; ++y) {
        if (Cancelled())
            return -4;
        const float* m = mask_.get() + std::size_t(y) * sw;
        for (int c = 0; c < 3; ++c) {
            float* row = channel(c) + std::size_t(y) * rowFloats();
            for (int x = 0; x < sw; ++x) {
                const float f = g * m[x];
                row[2 * x] *= f;
                row[2 * x + 1] *= f;
            }
        }
    }
    return 0;
}

int EdfSpectralFilter::Inverse() {
    if (backward_ == nullptr)
        return -1;
    for (int c = 0; c < 3; ++c) {
        if (Cancelled())
            return -4;
        fftwf_execute_dft_c2r(backward_, reinterpret_cast<fftwf_complex*>(channel(c)), channel(c));
    }
    return 0;
}

int EdfSpectralFilter::LimitToRange(const EdfFrameRange& range) {
    if (!mask_)
        return -1;
    const float scale = float(width_) * float(height_);
    for (int c = 0; c < 3; ++c)
        if (!LimitToNeighbourRange(channel(c), rowFloats(), scale, range, 2 - c, width_, height_, runFlag_))
            return -4;
    return 0;
}

int EdfSpectralFilter::StoreRgb(std::uint8_t* pixels, std::size_t stride) {
    return StoreRgb(pixels, stride, 0, height_);
}

int EdfSpectralFilter::StoreRgb(std::uint8_t* pixels, std::size_t stride, int y0, int y1) {
    if (!mask_)
        return -1;
    const float scale = 1.0f / (float(width_) * float(height_));
    for (int y = y0; y < y1; ++y) {
        if (Cancelled())
            return -4;
        const std::size_t o = std::size_t(y) * rowFloats();
        StoreRow(channel(0) + o, channel(1) + o, channel(2) + o, scale, width_,
                 pixels + std::size_t(y) * stride);
    }
    return 0;
}
