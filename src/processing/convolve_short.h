#pragma once
// Convolution of 8-bit samples whose weighted sums fit in 16 bits, in one sweep held in vector
// registers: the taps' products summed in 16-bit lanes, then the truncating division, the sign,
// the bias and the clamp to a byte, with no row of sums stored between them.

#include <cstddef>
#include <cstdint>

namespace dibx {

struct ShortSumOptions {
    std::int32_t divisor = 1; // the sums are divided (truncating) when it exceeds 1
    bool negate = false;      // the quotient's sign is turned (negative weight sums)
    std::int32_t bias = 0;    // added before the clamp to 0 .. 255
};

// out[i] = the clamped result for sum over t of weights[t] * sources[t][i], for i in [0, n). Every
// such sum must lie in the 16-bit range, and `out` must not overlap the sources.
void convolve_short_span(const std::uint8_t* const* sources, const std::int16_t* weights, std::size_t taps,
                         const ShortSumOptions& options, std::uint8_t* out, std::size_t n);

} // namespace dibx
