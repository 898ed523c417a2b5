/*
 * Sharpens one colour channel at a time in a single buffer that holds either its pixel values or,
 * after Forward, their half spectrum. Setup and then BuildMask must succeed before the first
 * channel; each channel is loaded, transformed, masked and transformed back, then optionally
 * limited, before it is read out as bytes. The row loops that load, mask and store check the run
 * flag at each row, while a transform checks it only before it starts.
 */
#include "composite/edf_spectral_filter.h"

#include "composite/edf_fftw.h"
#include "composite/edf_fftw_wisdom.h"
#include "image/packed_dib.h"
#include "platform/vector_versions.h"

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

// AVX2 versions: the compiler's eight 32-bit lanes; edf_bench at each level in bench/README.md
// ("Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, LevelRow, (const float* values, float scale, int width, std::uint8_t* out),
                           (values, scale, width, out)) {
    for (int x = 0; x < width; ++x)
        out[x] = Level(values[x], scale);
}

} // namespace

EdfSpectralFilter::EdfSpectralFilter(EdfFlag* runFlag) : runFlag_(runFlag) {}

EdfSpectralFilter::~EdfSpectralFilter() {
    // FFTW lets only execution run on several threads at once; making and destroying plans touch
    // shared state, so both hold the planner's mutex.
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
    const std::size_t channelBytes = sizeof(float) * rowFloats() * std::size_t(height);
    // A huge page would hold 2 MB for the 1.2 MB of a 640 x 480 channel.
    if (!channelRange_.Reserve(channelBytes, false))
        return -1;
    channel_ = reinterpret_cast<float*>(channelRange_.base());
    {
        auto* spectrum = reinterpret_cast<fftwf_complex*>(channel_);
        const int n[2] = {height, width};
        // The in-place transform needs room for spectralWidth() complex cells in each row, so the
        // real rows are padded: at width 640, 321 cells take 642 floats.
        const int embed[2] = {height, int(rowFloats())};
        const int spectralEmbed[2] = {height, spectralWidth()};
        std::lock_guard lock(edf_fftw_planner_mutex());
        forward_ = EdfPlanFromKeptChoices(kEdfFusionPlanFlags, [&](unsigned flags) {
            return fftwf_plan_many_dft_r2c(2, n, 1, channel_, embed, 1, 0, spectrum, spectralEmbed, 1, 0,
                                           flags);
        });
        backward_ = EdfPlanFromKeptChoices(kEdfFusionPlanFlags, [&](unsigned flags) {
            return fftwf_plan_many_dft_c2r(2, n, 1, spectrum, spectralEmbed, 1, 0, channel_, embed, 1, 0,
                                           flags);
        });
    }
    if (forward_ == nullptr || backward_ == nullptr)
        return -1;
    // Allocated last, so a non-null mask_ tells the other methods that the buffer and both plans
    // exist; its values are not set until BuildMask runs.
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
        // Cell (0, 0), the zero frequency, gets fx = fy = 1 and so r = 1, while the highest
        // frequency, half way along both axes, gets r = 0.
        const float fy = 1.0f - 2.0f * float(y) / float(height_);
        for (int x = 0; x < spectralWidth(); ++x) {
            const float fx = 1.0f - 2.0f * float(x) / float(width_);
            const float r = std::sqrt(fx * fx + fy * fy) / 1.4142135f;
            const float t = std::clamp(r - cutoff_, 0.0f, 1.0f);
            // With transition_ at 1 this equals 1 - sin(t * pi / 2): cells with r up to 0.65 keep
            // 1, and the zero frequency, with t = 0.35, gets about 0.48.
            float m = 1.0f + std::sin(t / transition_ * 1.5707964f - 3.1415927f);
            // Past the quarter wave the sine would turn back and raise the mask again, so such
            // cells are held at 0.
            if (m < 0.0f || t > transition_)
                m = 0.0f;
            mask_[std::size_t(y) * spectralWidth() + x] = m;
        }
    }
    return 0;
}

int EdfSpectralFilter::LoadChannel(const std::uint8_t* pixels, std::size_t stride, int byte, int y0, int y1) {
    if (!mask_)
        return -1;
    for (int y = y0; y < y1; ++y) {
        if (Cancelled())
            return -4;
        const std::uint8_t* in = pixels + std::size_t(y) * stride + byte;
        float* out = row(y);
        for (int x = 0; x < width_; ++x)
            out[x] = float(in[3 * x]);
    }
    return 0;
}

int EdfSpectralFilter::LoadPlane(const float* values) {
    if (!mask_)
        return -1;
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        // Copied row by row because the channel's rows are padded and the source's are not.
        std::memcpy(row(y), values + std::size_t(y) * width_, sizeof(float) * std::size_t(width_));
    }
    return Forward();
}

int EdfSpectralFilter::Forward() {
    if (forward_ == nullptr)
        return -1;
    if (Cancelled())
        return -4;
    fftwf_execute_dft_r2c(forward_, channel_, reinterpret_cast<fftwf_complex*>(channel_));
    return 0;
}

int EdfSpectralFilter::ApplyMask() {
    return ApplyMask(0, height_);
}

int EdfSpectralFilter::ApplyMask(int y0, int y1) {
    if (!mask_)
        return -1;
    // Taken from the zero-frequency cell whatever rows are asked for, so separate row ranges share
    // one gain. With about 0.48 there, the high frequencies grow about 2.1 times and the mean
    // keeps its value; the threshold avoids dividing by nearly zero.
    const float g = mask_[0] > 0.0009765625f ? 1.0f / mask_[0] : 1.0f;
    const int sw = spectralWidth();
    for (int y = y0; y < y1; ++y) {
        if (Cancelled())
            return -4;
        const float* m = mask_.get() + std::size_t(y) * sw;
        float* cells = row(y);
        for (int x = 0; x < sw; ++x) {
            const float f = g * m[x];
            cells[2 * x] *= f;
            cells[2 * x + 1] *= f;
        }
    }
    return 0;
}

int EdfSpectralFilter::Inverse() {
    if (backward_ == nullptr)
        return -1;
    if (Cancelled())
        return -4;
    fftwf_execute_dft_c2r(backward_, reinterpret_cast<fftwf_complex*>(channel_), channel_);
    return 0;
}

int EdfSpectralFilter::LimitToRange(const EdfFrameRange& range, int byte) {
    if (!mask_)
        return -1;
    const float scale = float(width_) * float(height_);
    return LimitToNeighbourRange(channel_, rowFloats(), scale, range, byte, width_, height_, runFlag_) ? 0
                                                                                                       : -4;
}

int EdfSpectralFilter::RowBytes(int y, std::uint8_t* out) const {
    if (!mask_)
        return -1;
    // FFTW leaves a forward and inverse pair multiplied by the cell count, 307200 at 640 x 480,
    // which is divided out here.
    LevelRow(row(y), 1.0f / (float(width_) * float(height_)), width_, out);
    return 0;
}

int EdfSpectralFilter::StoreChannel(std::uint8_t* pixels, std::size_t stride, int byte, int y0,
                                    int y1) const {
    if (!mask_)
        return -1;
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[std::size_t(width_)]);
    if (!bytes)
        return -1;
    for (int y = y0; y < y1; ++y) {
        if (Cancelled())
            return -4;
        RowBytes(y, bytes.get());
        std::uint8_t* out = pixels + std::size_t(y) * stride + byte;
        // Steps over the other two colours, so channels stored earlier stay as they are.
        for (int x = 0; x < width_; ++x)
            out[3 * x] = bytes[std::size_t(x)];
    }
    return 0;
}
