#include "sdk/camera/sim_noise.h"
#include "platform/vector_versions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// Inverse of the standard normal distribution function, by bisection on erfc: the table is made
// once, so exactness matters more than speed.
double NormalQuantile(double p) {
    double lo = -10, hi = 10;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

struct NormalTable {
    alignas(64) std::array<float, kTableSize> value;
    NormalTable() {
        double sumSquares = 0;
        for (int i = 0; i < kTableSize; ++i) {
            const double q = NormalQuantile((i + 0.5) / kTableSize);
            value[std::size_t(i)] = float(q);
            sumSquares += q * q;
        }
        // The bins' midpoints fall a little short of unit variance in the tails; rescale.
        const float norm = float(1.0 / std::sqrt(sumSquares / kTableSize));
        for (float& v : value)
            v *= norm;
    }
};

// Made when the program loads, so the kernels read it without a guard.
const NormalTable kNormals;

// One noisy sample before clamping, in output units.
inline float NoisySample(const std::uint16_t* __restrict mean, const std::uint16_t* __restrict sigma,
                         const float* __restrict normals, const NoiseScale& s, std::uint32_t key,
                         std::uint32_t index, int i) {
    const float n = normals[NoiseHash((index + std::uint32_t(i)) ^ key) >> (32 - kTableBits)];
    return (float(mean[i]) + float(sigma[i]) * n) * s.unit - s.offset;
}

} // namespace

// Built for AVX2 (eight lanes, gathers from the table) and for the baseline (vector_versions.h);
// not timed per level, kept as the earlier clones were.
SCOPE_VECTOR_VERSIONS_AVX2(void, DrawNoisyRowFloat,
                           (const std::uint16_t* mean, const std::uint16_t* sigma, const NoiseScale& scale,
                            std::uint32_t key, std::uint32_t firstIndex, int count, float* __restrict out),
                           (mean, sigma, scale, key, firstIndex, count, out)) {
    const float* normals = kNormals.value.data();
    const NoiseScale s = scale;
    for (int i = 0; i < count; ++i)
        out[i] = NoisySample(mean, sigma, normals, s, key, firstIndex, i);
}

namespace {

template <typename Sample>
[[gnu::always_inline]] inline void Quantise(const float* in, float maxValue, int count, Sample* out) {
    for (int i = 0; i < count; ++i)
        out[i] = Sample(int(std::clamp(in[i], 0.0f, maxValue) + 0.5f));
}

// Draws in chunks that stay in the first-level cache, so that the drawing and the narrowing to the
// output's sample size each vectorise on their own.
template <typename Sample>
[[gnu::always_inline]] inline void DrawQuantised(const std::uint16_t* mean, const std::uint16_t* sigma,
                                                 const NoiseScale& scale, std::uint32_t key,
                                                 std::uint32_t firstIndex, int count, Sample* out) {
    constexpr int kChunk = 2048;
    alignas(64) float chunk[kChunk];
    for (int done = 0; done < count; done += kChunk) {
        const int n = std::min(kChunk, count - done);
        DrawNoisyRowFloat(mean + done, sigma + done, scale, key, firstIndex + std::uint32_t(done), n, chunk);
        Quantise(chunk, scale.maxValue, n, out + done);
    }
}

} // namespace

SCOPE_VECTOR_VERSIONS_AVX2(void, DrawNoisyRow8,
                           (const std::uint16_t* mean, const std::uint16_t* sigma, const NoiseScale& scale,
                            std::uint32_t key, std::uint32_t firstIndex, int count, std::uint8_t* out),
                           (mean, sigma, scale, key, firstIndex, count, out)) {
    DrawQuantised(mean, sigma, scale, key, firstIndex, count, out);
}

SCOPE_VECTOR_VERSIONS_AVX2(void, DrawNoisyRow16,
                           (const std::uint16_t* mean, const std::uint16_t* sigma, const NoiseScale& scale,
                            std::uint32_t key, std::uint32_t firstIndex, int count, std::uint16_t* out),
                           (mean, sigma, scale, key, firstIndex, count, out)) {
    DrawQuantised(mean, sigma, scale, key, firstIndex, count, out);
}
