// The window minimum and maximum by separable passes held in vector registers (see the header).
// Each pass folds up to eight sources per sweep: one load per source and one minimum or maximum,
// where the former code stored and reloaded the running result after every source.

#include "processing/window_extreme.h"

#include "platform/vector_versions.h"
#include "processing/dib_support.h"
#include "processing/wide_vectors.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Bytes = std::uint8_t __attribute__((vector_size(32)));
using WideBytes = std::uint8_t __attribute__((vector_size(64)));
constexpr std::size_t kMaxSources = 8; // sources folded per sweep

// acc = the minimum or maximum of acc and the bytes at p. Vectors pass by reference: returning
// one by value would tie the function to the AVX calling convention.
template <bool Max, typename V> [[gnu::always_inline]] inline void fold_in(V& acc, const std::uint8_t* p) {
    V b;
    std::memcpy(&b, p, sizeof(V));
    if constexpr (Max)
        acc = acc < b ? b : acc;
    else
        acc = acc < b ? acc : b;
}

// out[i] = fold of s[k][i] over the N sources (and of out[i] itself when Into).
template <bool Max, bool Into, std::size_t N, typename V>
[[gnu::always_inline]] inline void fold_at(const std::uint8_t* const* s, std::uint8_t* out, std::size_t i) {
    V v;
    std::memcpy(&v, s[0] + i, sizeof(V));
    for (std::size_t k = 1; k < N; ++k)
        fold_in<Max>(v, s[k] + i);
    if constexpr (Into)
        fold_in<Max>(v, out + i);
    std::memcpy(out + i, &v, sizeof(V));
}

template <typename Vector, bool Max, bool Into, std::size_t N>
[[gnu::always_inline]] inline void fold_fixed(const std::uint8_t* const* sources, std::uint8_t* out,
                                              std::size_t n) {
    const std::uint8_t* s[N];
    for (std::size_t k = 0; k < N; ++k)
        s[k] = sources[k];
    constexpr std::size_t kLanes = sizeof(Vector);
    if (n < kLanes) {
        for (std::size_t i = 0; i < n; ++i)
            fold_at<Max, Into, N, std::uint8_t>(s, out, i);
        return;
    }
    std::size_t i = 0;
    // Four vectors per turn of the loop, so that its counting costs little beside the folds.
    for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
        fold_at<Max, Into, N, Vector>(s, out, i);
        fold_at<Max, Into, N, Vector>(s, out, i + kLanes);
        fold_at<Max, Into, N, Vector>(s, out, i + 2 * kLanes);
        fold_at<Max, Into, N, Vector>(s, out, i + 3 * kLanes);
    }
    for (; i + kLanes <= n; i += kLanes)
        fold_at<Max, Into, N, Vector>(s, out, i);
    // The last vector again, ending at the end: folding twice changes nothing, as the output does
    // not overlap the sources.
    if (i < n)
        fold_at<Max, Into, N, Vector>(s, out, n - kLanes);
}

// The sweep for `count` sources (1 .. kMaxSources), picked among the fixed ones.
template <typename Vector, bool Max, bool Into, std::size_t... I>
[[gnu::always_inline]] inline void fold_group(const std::uint8_t* const* s, std::size_t count,
                                              std::uint8_t* out, std::size_t n, std::index_sequence<I...>) {
    (void)((count == I + 1 ? (fold_fixed<Vector, Max, Into, I + 1>(s, out, n), true) : false) || ...);
}

template <typename Vector, bool Max>
[[gnu::always_inline]] inline void fold_all(const std::uint8_t* const* s, std::size_t count,
                                            std::uint8_t* out, std::size_t n) {
    const std::size_t first = std::min(count, kMaxSources);
    fold_group<Vector, Max, false>(s, first, out, n, std::make_index_sequence<kMaxSources>());
    for (std::size_t k = first; k < count; k += kMaxSources)
        fold_group<Vector, Max, true>(s + k, std::min(kMaxSources, count - k), out, n,
                                      std::make_index_sequence<kMaxSources>());
}

// acc = the minimum or maximum of acc and b.
template <bool Max, typename V> [[gnu::always_inline]] inline void combine(V& acc, const V& b) {
    if constexpr (Max)
        acc = acc < b ? b : acc;
    else
        acc = acc < b ? acc : b;
}

constexpr std::size_t kMaxBlock = 4;     // windows folded together down the rows
constexpr std::size_t kMaxBlockTaps = 9; // tallest window folded in blocks

// The Count windows of rows k .. k + Taps - 1 at byte i. Every window holds the core, rows
// Count - 1 .. Taps - 1; window k adds the rows above the core down to k (folded upwards from the
// core) and those below it down to Taps - 1 + k (folded downwards).
template <bool Max, std::size_t Count, std::size_t Taps, typename V>
[[gnu::always_inline]] inline void block_at(const std::uint8_t* const* rows, std::uint8_t* const* outs,
                                            std::size_t i) {
    V core;
    std::memcpy(&core, rows[Count - 1] + i, sizeof(V));
    for (std::size_t r = Count; r < Taps; ++r)
        fold_in<Max>(core, rows[r] + i);
    V above[Count];
    above[Count - 1] = core;
    for (std::size_t k = Count - 1; k-- > 0;) {
        above[k] = above[k + 1];
        fold_in<Max>(above[k], rows[k] + i);
    }
    std::memcpy(outs[0] + i, &above[0], sizeof(V));
    V below = core;
    for (std::size_t k = 1; k < Count; ++k) {
        fold_in<Max>(below, rows[Taps - 1 + k] + i);
        V window = below;
        if (k + 1 < Count)
            combine<Max>(window, above[k]);
        std::memcpy(outs[k] + i, &window, sizeof(V));
    }
}

template <typename Vector, bool Max, std::size_t Count, std::size_t Taps>
[[gnu::always_inline]] inline void block_fixed(const std::uint8_t* const* sources,
                                               std::uint8_t* const* targets, std::size_t n) {
    if constexpr (Count <= Taps) {
        // Local copies of the pointers, which the stores cannot alias, so that they stay in registers.
        const std::uint8_t* rows[Taps + Count - 1];
        std::uint8_t* outs[Count];
        for (std::size_t r = 0; r < Taps + Count - 1; ++r)
            rows[r] = sources[r];
        for (std::size_t k = 0; k < Count; ++k)
            outs[k] = targets[k];
        constexpr std::size_t kLanes = sizeof(Vector);
        if (n < kLanes) {
            for (std::size_t i = 0; i < n; ++i)
                block_at<Max, Count, Taps, std::uint8_t>(rows, outs, i);
            return;
        }
        std::size_t i = 0;
        for (; i + kLanes <= n; i += kLanes)
            block_at<Max, Count, Taps, Vector>(rows, outs, i);
        // The last vector again, ending at the end: the outputs do not overlap the rows.
        if (i < n)
            block_at<Max, Count, Taps, Vector>(rows, outs, n - kLanes);
    }
}

template <typename Vector, bool Max, std::size_t Count, std::size_t... T>
[[gnu::always_inline]] inline void block_taps(const std::uint8_t* const* rows, std::size_t taps,
                                              std::uint8_t* const* outs, std::size_t n,
                                              std::index_sequence<T...>) {
    (void)((taps == T + 1 ? (block_fixed<Vector, Max, Count, T + 1>(rows, outs, n), true) : false) || ...);
}

template <typename Vector, bool Max, std::size_t... I>
[[gnu::always_inline]] inline void block_group(const std::uint8_t* const* rows, std::size_t taps,
                                               std::size_t count, std::uint8_t* const* outs, std::size_t n,
                                               std::index_sequence<I...>) {
    (void)((count == I + 1 ? (block_taps<Vector, Max, I + 1>(rows, taps, outs, n,
                                                             std::make_index_sequence<kMaxBlockTaps>()),
                              true)
                           : false) ||
           ...);
}

template <typename Vector>
[[gnu::always_inline]] inline void fold_block_of(bool maximum, const std::uint8_t* const* rows,
                                                 std::size_t taps, std::size_t count,
                                                 std::uint8_t* const* outs, std::size_t n) {
    if (maximum)
        block_group<Vector, true>(rows, taps, count, outs, n, std::make_index_sequence<kMaxBlock>());
    else
        block_group<Vector, false>(rows, taps, count, outs, n, std::make_index_sequence<kMaxBlock>());
}

template <typename Vector>
[[gnu::always_inline]] inline void fold_sources_of(bool maximum, const std::uint8_t* const* s,
                                                   std::size_t count, std::uint8_t* out, std::size_t n) {
    if (maximum)
        fold_all<Vector, true>(s, count, out, n);
    else
        fold_all<Vector, false>(s, count, out, n);
}

// AVX2 versions: rank 1 (minimum) 5 11.5-13.7 ms against 24-25 at the baseline (bench/README.md,
// "Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, fold_block_narrow,
                           (bool maximum, const std::uint8_t* const* rows, std::size_t taps,
                            std::size_t count, std::uint8_t* const* outs, std::size_t n),
                           (maximum, rows, taps, count, outs, n)) {
    fold_block_of<Bytes>(maximum, rows, taps, count, outs, n);
}

SCOPE_VECTOR_VERSIONS_AVX2(void, fold_sources_narrow,
                           (bool maximum, const std::uint8_t* const* s, std::size_t count, std::uint8_t* out,
                            std::size_t n),
                           (maximum, s, count, out, n)) {
    fold_sources_of<Bytes>(maximum, s, count, out, n);
}

#if DIB_WIDE_VECTORS
// Worth it for blocks of rows: the rank filter's minimum and maximum ran 5-15 % faster with it on an
// AVX-512 processor (bench/README.md, "Vector levels").
DIB_WIDE_TARGET void fold_block_wide(bool maximum, const std::uint8_t* const* rows, std::size_t taps,
                                     std::size_t count, std::uint8_t* const* outs, std::size_t n) {
    fold_block_of<WideBytes>(maximum, rows, taps, count, outs, n);
}

#endif

void fold_block(bool maximum, const std::uint8_t* const* rows, std::size_t taps, std::size_t count,
                std::uint8_t* const* outs, std::size_t n) {
#if DIB_WIDE_VECTORS
    if (dibx::have_wide_vectors())
        return fold_block_wide(maximum, rows, taps, count, outs, n);
#endif
    fold_block_narrow(maximum, rows, taps, count, outs, n);
}

// No 64-byte version: on an AVX-512 processor (Zen 4) erosion and dilation by 3 x 3 and 7 x 7, which
// fold their rows along here, ran 10-30 % slower with one (bench/README.md, "Vector levels").
void fold_sources(bool maximum, const std::uint8_t* const* s, std::size_t count, std::uint8_t* out,
                  std::size_t n) {
    fold_sources_narrow(maximum, s, count, out, n);
}

} // namespace

namespace dibx {

void extreme_down(Extreme kind, const std::uint8_t* const* rows, std::size_t count, std::uint8_t* out,
                  std::size_t n) {
    if (n > 0 && count > 0)
        fold_sources(kind == Extreme::maximum, rows, count, out, n);
}

std::size_t extreme_block_rows(std::size_t taps) {
    return taps <= kMaxBlockTaps ? std::min(taps, kMaxBlock) : 1;
}

void extreme_down_block(Extreme kind, const std::uint8_t* const* rows, std::size_t taps, std::size_t count,
                        std::uint8_t* const* outs, std::size_t n) {
    if (n == 0 || count == 0 || taps == 0)
        return;
    if (count == 1 || count > extreme_block_rows(taps)) {
        for (std::size_t k = 0; k < count; ++k)
            extreme_down(kind, rows + k, taps, outs[k], n);
        return;
    }
    fold_block(kind == Extreme::maximum, rows, taps, count, outs, n);
}

void extreme_across(Extreme kind, const std::uint8_t* line, std::size_t taps, std::size_t step,
                    std::uint8_t* out, std::size_t n) {
    if (n == 0 || taps == 0)
        return;
    thread_local std::vector<const std::uint8_t*> sources;
    sources.resize(taps);
    for (std::size_t k = 0; k < taps; ++k)
        sources[k] = line + k * step;
    fold_sources(kind == Extreme::maximum, sources.data(), taps, out, n);
}

} // namespace dibx
