#pragma once
// Gaussian sensor noise for the simulated camera, fast enough for a full sensor at video rate.
// Method: every sample's random bits come from a counter-based generator, Chris Wellons' "lowbias32"
// integer hash of (sample index XOR frame key), so rows can be drawn in any order on any thread and
// the loop vectorises; the top 12 bits pick an entry of a 4096-entry inverse-CDF table of the
// standard normal (the midpoints of equal-probability bins, rescaled to unit variance).
//
// A sample's mean and spread come as 16-bit fixed-point codes (see NoiseScale), so that a frame
// reads four bytes per sample.

#include <cstdint>

// Fixed-point layout of the mean and spread codes: value = code * unit - offset, in output units.
struct NoiseScale {
    float unit = 1;
    float offset = 0;
    float maxValue = 255; // output range 0..maxValue
};

// out[i] = clamp(mean[i] + sigma[i] * N(0,1), 0, maxValue), rounded to the nearest integer.
void DrawNoisyRow8(const std::uint16_t* mean, const std::uint16_t* sigma, const NoiseScale& scale,
                   std::uint32_t key, std::uint32_t firstIndex, int count, std::uint8_t* out);
void DrawNoisyRow16(const std::uint16_t* mean, const std::uint16_t* sigma, const NoiseScale& scale,
                    std::uint32_t key, std::uint32_t firstIndex, int count, std::uint16_t* out);
// Unclamped and unrounded, for output steps that mix channels or bend the tone curve afterwards.
void DrawNoisyRowFloat(const std::uint16_t* mean, const std::uint16_t* sigma, const NoiseScale& scale,
                       std::uint32_t key, std::uint32_t firstIndex, int count, float* out);

// The generator's hash, for other per-pixel random choices (the dark-current pattern).
inline std::uint32_t NoiseHash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
