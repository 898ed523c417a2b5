// Short-sum convolution in one register sweep (see the header). Kernels without negative weights
// (smoothing, the most used) keep their sums in unsigned 16-bit lanes and divide them there by a
// multiplication (processing/short_division.h). Others divide by the single-precision estimate
// corrected by the remainder, exact for these magnitudes and equal to integer division truncated
// towards zero.

#include "processing/convolve_short.h"

#include "platform/vector_versions.h"
#include "processing/dib_support.h"
#include "processing/short_division.h"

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

// How the sums of a sweep become bytes.
struct Finishing {
    dibx::ShortSumOptions options;
    float inverse = 1;          // of the divisor, for signed sums
    bool unsignedSums = false;  // no negative weight, no negation, |bias| <= 255
    dibx::ShortDivisor divisor; // for unsigned sums
    std::int16_t bias = 0;
};

Finishing FinishingFor(const std::int16_t* weights, std::size_t taps, const dibx::ShortSumOptions& o) {
    Finishing f;
    f.options = o;
    f.inverse = 1.0f / float(std::max(o.divisor, 1));
    bool nonNegative = true;
    for (std::size_t t = 0; t < taps; ++t)
        nonNegative = nonNegative && weights[t] >= 0;
    f.unsignedSums = nonNegative && !o.negate && o.bias >= -255 && o.bias <= 255 && o.divisor < 65536;
    f.divisor = dibx::MakeShortDivisor(std::uint32_t(std::max(o.divisor, 1)));
    f.bias = std::int16_t(o.bias);
    return f;
}

// Quotient, bias and clamp of sixteen sums that are all 0 .. 65535. A quotient above 510 clamps to
// 255 whatever the bias, so the biased value stays in 16 bits.
[[gnu::always_inline]] inline Bytes16 finish_unsigned(const Shorts16& acc, const Finishing& f) {
    std::uint16_t sums[kLanes];
    std::memcpy(sums, &acc, sizeof(sums));
    std::uint8_t bytes[kLanes];
    for (std::size_t k = 0; k < kLanes; ++k) {
        const std::uint16_t q = std::min<std::uint16_t>(dibx::DivideShort(sums[k], f.divisor), 510);
        const std::int16_t v = std::int16_t(std::int16_t(q) + f.bias);
        bytes[k] = std::uint8_t(std::clamp<std::int16_t>(v, 0, 255));
    }
    Bytes16 out;
    std::memcpy(&out, bytes, sizeof(out));
    return out;
}

// Sixteen outputs from `taps` sources; a fixed count (Taps > 0) lets the loop over the taps unroll
// and the weights stay in registers.
template <std::size_t Taps, bool UnsignedSums, typename Weight>
[[gnu::always_inline]] inline void sixteen_at(const std::uint8_t* const* sources, const Weight* weights,
                                              std::size_t taps, const Finishing& f, std::uint8_t* out,
                                              std::size_t i) {
    if constexpr (Taps > 0)
        taps = Taps;
    Shorts16 acc = {};
    for (std::size_t t = 0; t < taps; ++t) {
        Bytes16 b;
        std::memcpy(&b, sources[t] + i, sizeof(b));
        acc += weights[t] * __builtin_convertvector(b, Shorts16);
    }
    if constexpr (UnsignedSums) {
        const Bytes16 bytes = finish_unsigned(acc, f);
        std::memcpy(out + i, &bytes, sizeof(bytes));
        return;
    }
    const dibx::ShortSumOptions& o = f.options;
    const float inverse = f.inverse;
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

template <std::size_t Taps, bool UnsignedSums, typename Source, typename Weight>
[[gnu::always_inline]] inline void sweep_with(const Source* s, const Weight* w, std::size_t taps,
                                              const Finishing& f, std::uint8_t* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        sixteen_at<Taps, UnsignedSums>(s, w, taps, f, out, i);
    // The last sixteen again, ending at the end: the output does not overlap the sources.
    if (i < n)
        sixteen_at<Taps, UnsignedSums>(s, w, taps, f, out, n - kLanes);
}

template <std::size_t Taps, typename Source, typename Weight>
[[gnu::always_inline]] inline void sweep_finishing(const Source* s, const Weight* w, std::size_t taps,
                                                   const Finishing& f, std::uint8_t* out, std::size_t n) {
    if (f.unsignedSums)
        sweep_with<Taps, true>(s, w, taps, f, out, n);
    else
        sweep_with<Taps, false>(s, w, taps, f, out, n);
}

template <std::size_t Taps>
[[gnu::always_inline]] inline void sweep(const std::uint8_t* const* sources, const std::int16_t* weights,
                                         std::size_t taps, const dibx::ShortSumOptions& o, std::uint8_t* out,
                                         std::size_t n) {
    const Finishing finishing = FinishingFor(weights, taps, o);
    if constexpr (Taps > 0) {
        // The sources and the weights (spread over the lanes) held apart from the loop.
        const std::uint8_t* s[Taps];
        Shorts16 w[Taps];
        for (std::size_t t = 0; t < Taps; ++t)
            s[t] = sources[t], w[t] = Shorts16{} + weights[t];
        sweep_finishing<Taps>(s, w, taps, finishing, out, n);
    } else {
        sweep_finishing<Taps>(sources, weights, taps, finishing, out, n);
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

// AVX2 version: not reached by a benchmark row at AVX2 (bench/README.md, "Vector levels"), kept as
// the earlier clone was.
SCOPE_VECTOR_VERSIONS_AVX2(void, short_span,
                           (const std::uint8_t* const* sources, const std::int16_t* weights, std::size_t taps,
                            const dibx::ShortSumOptions& o, std::uint8_t* out, std::size_t n),
                           (sources, weights, taps, o, out, n)) {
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
