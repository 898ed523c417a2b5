#include "composite/edf_spectral_filter.h"

#include "composite/edf_fftw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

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
    const std::size_t n = std::size_t(width) * height;
    auto alloc = [n] {
        auto* p = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
        if (p != nullptr)
            std::memset(p, 0, sizeof(fftwf_complex) * n);
        return Complex(p);
    };
    {
        Complex in = alloc(), out = alloc();
        if (!in || !out)
            return -1;
        std::lock_guard lock(edf_fftw_planner_mutex());
        forward_ = fftwf_plan_dft_2d(height, width, in.get(), out.get(), FFTW_FORWARD, FFTW_ESTIMATE);
        backward_ = fftwf_plan_dft_2d(height, width, out.get(), in.get(), FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (forward_ == nullptr || backward_ == nullptr)
        return -1;
    mask_.reset(new (std::nothrow) float[n]);
    if (!mask_)
        return -1;
    for (int i = 0; i < 3; ++i) {
        spatial_[i] = alloc();
        spectral_[i] = alloc();
        if (!spatial_[i] || !spectral_[i])
            return -1;
    }
    return 0;
}

int EdfSpectralFilter::BuildMask() {
    if (!mask_)
        return -1;
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        const float fy = 1.0f - 2.0f * float(y) / float(height_);
        for (int x = 0; x < width_; ++x) {
            const float fx = 1.0f - 2.0f * float(x) / float(width_);
            const float r = std::sqrt(fx * fx + fy * fy) / 1.4142135f;
            const float t = std::clamp(r - cutoff_, 0.0f, 1.0f);
            float m = 1.0f + std::sin(t / transition_ * 1.5707964f - 3.1415927f);
            if (m < 0.0f || t > transition_)
                m = 0.0f;
            mask_[std::size_t(y) * width_ + x] = m;
        }
    }
    return 0;
}

int EdfSpectralFilter::LoadRgb(const std::uint8_t* pixels, std::size_t stride) {
    if (!mask_)
        return -1;
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        const std::uint8_t* row = pixels + std::size_t(y) * stride;
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = std::size_t(y) * width_ + x;
            for (int c = 0; c < 3; ++c) {
                spatial_[c].get()[i][0] = float(row[3 * x + 2 - c]); // red, green, blue
                spatial_[c].get()[i][1] = 0.0f;
            }
        }
    }
    return 0;
}

int EdfSpectralFilter::LoadPlanes(const float* red, const float* green, const float* blue) {
    if (!mask_)
        return -1;
    const float* maps[3] = {red, green, blue};
    const std::size_t n = std::size_t(width_) * height_;
    for (int c = 0; c < 3; ++c) {
        if (Cancelled())
            return -4;
        for (std::size_t i = 0; i < n; ++i) {
            spatial_[c].get()[i][0] = maps[c][i];
            spatial_[c].get()[i][1] = 0.0f;
        }
    }
    return Forward();
}

int EdfSpectralFilter::Forward() {
    if (forward_ == nullptr)
        return -1;
    for (int c = 0; c < 3; ++c) {
        if (Cancelled())
            return -4;
        fftwf_execute_dft(forward_, spatial_[c].get(), spectral_[c].get());
    }
    return 0;
}

int EdfSpectralFilter::ApplyMask() {
    if (!mask_)
        return -1;
    const float g = mask_[0] > 0.0009765625f ? 1.0f / mask_[0] : 1.0f;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < height_; ++y) {
            if (Cancelled())
                return -4;
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = std::size_t(y) * width_ + x;
                const float f = g * mask_[i];
                spectral_[c].get()[i][0] *= f;
                spectral_[c].get()[i][1] *= f;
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
        fftwf_execute_dft(backward_, spectral_[c].get(), spatial_[c].get());
    }
    return 0;
}

int EdfSpectralFilter::StoreRgb(std::uint8_t* pixels, std::size_t stride) {
    if (!mask_)
        return -1;
    const float scale = 1.0f / (float(width_) * float(height_));
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        std::uint8_t* row = pixels + std::size_t(y) * stride;
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = std::size_t(y) * width_ + x;
            for (int c = 0; c < 3; ++c) {
                const fftwf_complex& z = spatial_[c].get()[i];
                // The modulus, so that a negative overshoot comes back as its size.
                const double m = std::sqrt(double(z[0]) * z[0] + double(z[1]) * z[1]) * double(scale) + 0.5;
                row[3 * x + 2 - c] = std::uint8_t(std::clamp<std::int64_t>(std::int64_t(m), 0, 255));
            }
        }
    }
    return 0;
}
