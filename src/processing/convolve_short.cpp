// Short-sum convolution in one register sweep (see the header). The division is the single-
// precision estimate corrected by the remainder, exact for these magnitudes and equal to integer
// division truncated towards zero.

#include "processing/convolve_short.h"

#include "processing/dib_support.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Shorts16 = std::int16_t __attribute__((vector_size(32)));
using Shorts8 = std::int16_t __attribute__((vector_size(16)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));
using Floats8 = float __attribute__((vector_size(32)));
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));

constexpr std::size_t kLanes = 16;

// Quotient, sign, bias and clamp of eight sums.
[[gnu::always_inline]] inline void finish(const Ints8& sums, const dibx::ShortSumOptions& o, float inverse,
                                          Ints8& result) {
    Ints8 q = sums;
    if (o.divisor > 1) {
        const Floats8 f = __builtin_convertvector(sums, Floats8) * inverse;
        q = __builtin_convertvector(f, Ints8);
        const Ints8 r = sums - q * o.divisor;
        // Comparisons give -1 where true, so each correction is written with its masks swapped.
        q += (sums >= 0) ? ((r < 0) - (r >= o.divisor)) : ((r <= -o.divisor) - (r > 0));
    }
    if (o.negate)
        q = -q;
    q += o.bias;
    q = q < 0 ? 0 : q;
    result = q > 255 ? 255 : q;
}

// Sixteen outputs from `taps` sources; a fixed count (Taps > 0) lets the loop over the taps unroll
// and the weights stay in registers.
template <std::size_t Taps, typename Weight>
[[gnu::always_inline]] inline void sixteen_at(const std::uint8_t* const* sources, const Weight* weights,
                                              std::size_t taps, const dibx::ShortSumOptions& o, float inverse,
                                              std::uint8_t* out, std::size_t i) {
    if constexpr (Taps > 0)
        taps = Taps;
    Shorts16 acc = {};
    for (std::size_t t = 0; t < taps; ++t) {
        Bytes16 b;
        std::memcpy(&b, sources[t] + i, sizeof(b));
        acc += weights[t] * __builtin_convertvector(b, Shorts16);
    }
    const Shorts8 lo = __builtin_shufflevector(acc, acc, 0, 1, 2, 3, 4, 5, 6, 7);
    const Shorts8 hi = __builtin_shufflevector(acc, acc, 8, 9, 10, 11, 12, 13, 14, 15);
    Ints8 low, high;
    finish(__builtin_convertvector(lo, Ints8), o, inverse, low);
    finish(__builtin_convertvector(hi, Ints8), o, inverse, high);
    // Each result is 0 .. 255: its lowest byte, picked by a shuffle rather than converted lane by lane.
    Bytes32 a, b;
    std::memcpy(&a, &low, sizeof(a));
    std::memcpy(&b, &high, sizeof(b));
    const Bytes16 bytes =
        __builtin_shufflevector(a, b, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60);
    std::memcpy(out + i, &bytes, sizeof(bytes));
}

template <std::size_t Taps>
[[gnu::always_inline]] inline void sweep(const std::uint8_t* const* sources, const std::int16_t* weights,
                                         std::size_t taps, const dibx::ShortSumOptions& o, std::uint8_t* out,
                                         std::size_t n) {
    const float inverse = 1.0f / float(std::max(o.divisor, 1));
    const dibx::ShortSumOptions options = o;
    auto run = [&](const auto* s, const auto* w) {
        std::size_t i = 0;
        for (; i + kLanes <= n; i += kLanes)
            sixteen_at<Taps>(s, w, taps, options, inverse, out, i);
        // The last sixteen again, ending at the end: the output does not overlap the sources.
        if (i < n)
            sixteen_at<Taps>(s, w, taps, options, inverse, out, n - kLanes);
    };
    if constexpr (Taps > 0) {
        // The sources and the weights (spread over the lanes) held apart from the loop.
        const std::uint8_t* s[Taps];
        Shorts16 w[Taps];
        for (std::size_t t = 0; t < Taps; ++t)
            s[t] = sources[t], w[t] = Shorts16{} + weights[t];
        run(s, w);
    } else {
        run(sources, weights);
    }
}

constexpr std::size_t kUnrolledTaps = 9; // up to the full 3 x 3 kernels, the most used

template <std::size_t... I>
[[gnu::always_inline]] inline void pick_sweep(const std::uint8_t* const* sources, const std::int16_t* weights,
                                              std::size_t taps, const dibx::ShortSumOptions& o,
                                              std::uint8_t* out, std::size_t n, std::index_sequence<I...>) {
    const bool unrolled =
        ((taps == I + 1 ? (sweep<I + 1>(sources, weights, taps, o, out, n), true) : false) || ...);
    if (!unrolled)
        sweep<0>(sources, weights, taps, o, out, n);
}

DIB_VECTOR_CLONES void short_span(const std::uint8_t* const* sources, const std::int16_t* weights,
                                  std::size_t taps, const dibx::ShortSumOptions& o, std::uint8_t* out,
                                  std::size_t n) {
    pick_sweep(sources, weights, taps, o, out, n, std::make_index_sequence<kUnrolledTaps>());
}

} // namespace

namespace dibx {

void convolve_short_span(const std::uint8_t* const* sources, const std::int16_t* weights, std::size_t taps,
                         const ShortSumOptions& options, std::uint8_t* out, std::size_t n) {
    if (n >= kLanes) {
        short_span(sources, weights, taps, options, out, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t sum = 0;
        for (std::size_t t = 0; t < taps; ++t)
            sum += weights[t] * std::int32_t(sources[t][i]);
        std::int32_t q = options.divisor > 1 ? sum / options.divisor : sum;
        if (options.negate)
            q = -q;
        out[i] = std::uint8_t(std::clamp(q + options.bias, 0, 255));
    }
}

} // namespace dibx
