// The 3 x 3 median by sorted columns (Paeth's median of nine, as in "Graphics Gems", 1990): each
// column of three is sorted, and the median of the nine is the median of the column minima's
// maximum, the column medians' median and the column maxima's minimum. Two output rows share two of
// their three input rows, so the middle pair of each column is sorted once for both. Everything
// stays in vector registers over 32 windows at once: each comparator is one minimum and one
// maximum, with no row of intermediate results through memory.

#include "processing/median3.h"

#include "processing/dib_support.h"
#include "processing/wide_vectors.h"

#include <cstring>

// The helpers below take and return vectors by value; they are all inlined into the cloned loop, so
// no call ever crosses the AVX calling convention the warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using Bytes = std::uint8_t __attribute__((vector_size(32)));
using WideBytes = std::uint8_t __attribute__((vector_size(64)));

template <typename V> [[gnu::always_inline]] inline V min_of(V a, V b) {
    return a < b ? a : b;
}
template <typename V> [[gnu::always_inline]] inline V max_of(V a, V b) {
    return a < b ? b : a;
}
template <typename V> [[gnu::always_inline]] inline V median_of(V a, V b, V c) {
    return max_of(min_of(a, b), min_of(max_of(a, b), c));
}

template <typename V> [[gnu::always_inline]] inline V load(const std::uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof(V));
    return v;
}

// A column of three as its minimum, median and maximum, given two of its samples sorted.
template <typename V> struct Column { V lo, mid, hi; };
template <typename V> [[gnu::always_inline]] inline Column<V> add_to_pair(V pairLo, V pairHi, V c) {
    return {min_of(pairLo, c), max_of(pairLo, min_of(pairHi, c)), max_of(pairHi, c)};
}

template <typename V>
[[gnu::always_inline]] inline V median_of_columns(const Column<V>& a, const Column<V>& b,
                                                  const Column<V>& c) {
    const V lo = max_of(max_of(a.lo, b.lo), c.lo);
    const V hi = min_of(min_of(a.hi, b.hi), c.hi);
    return median_of(lo, median_of(a.mid, b.mid, c.mid), hi);
}

template <typename V, bool Two>
[[gnu::always_inline]] inline void median_at(const std::uint8_t* const* rows, std::uint8_t* upper,
                                             std::uint8_t* lower, std::size_t x, std::size_t step) {
    Column<V> top[3], bottom[3];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t at = x + k * step - step;
        const V b = load<V>(rows[1] + at), c = load<V>(rows[2] + at);
        const V pairLo = min_of(b, c), pairHi = max_of(b, c);
        top[k] = add_to_pair(pairLo, pairHi, load<V>(rows[0] + at));
        if constexpr (Two)
            bottom[k] = add_to_pair(pairLo, pairHi, load<V>(rows[3] + at));
    }
    const V u = median_of_columns(top[0], top[1], top[2]);
    std::memcpy(upper + x, &u, sizeof(V));
    if constexpr (Two) {
        const V l = median_of_columns(bottom[0], bottom[1], bottom[2]);
        std::memcpy(lower + x, &l, sizeof(V));
    }
}

template <typename Vector, bool Two>
[[gnu::always_inline]] inline void median_span(const std::uint8_t* const* rows, std::uint8_t* upper,
                                               std::uint8_t* lower, std::size_t begin, std::size_t end,
                                               std::size_t step) {
    constexpr std::size_t kLanes = sizeof(Vector);
    if (end - begin < kLanes) {
        for (std::size_t x = begin; x < end; ++x)
            median_at<std::uint8_t, Two>(rows, upper, lower, x, step);
        return;
    }
    std::size_t x = begin;
    for (; x + kLanes <= end; x += kLanes)
        median_at<Vector, Two>(rows, upper, lower, x, step);
    // The last windows again, ending at the end: overlapping ones are written twice alike, as the
    // outputs do not overlap the rows.
    if (x < end)
        median_at<Vector, Two>(rows, upper, lower, end - kLanes, step);
}

template <typename Vector>
[[gnu::always_inline]] inline void median_rows_of(const std::uint8_t* const* rows, std::uint8_t* upper,
                                                  std::uint8_t* lower, std::size_t begin, std::size_t end,
                                                  std::size_t step) {
    if (lower)
        median_span<Vector, true>(rows, upper, lower, begin, end, step);
    else
        median_span<Vector, false>(rows, upper, lower, begin, end, step);
}

DIB_VECTOR_CLONES void median_rows(const std::uint8_t* const* rows, std::uint8_t* upper, std::uint8_t* lower,
                                   std::size_t begin, std::size_t end, std::size_t step) {
    median_rows_of<Bytes>(rows, upper, lower, begin, end, step);
}

#if DIB_WIDE_VECTORS
// 64 windows at once where the processor has 512-bit byte vectors and the 32 registers that keep
// both rows' columns without spilling.
DIB_WIDE_TARGET void median_rows_wide(const std::uint8_t* const* rows, std::uint8_t* upper,
                                      std::uint8_t* lower, std::size_t begin, std::size_t end,
                                      std::size_t step) {
    median_rows_of<WideBytes>(rows, upper, lower, begin, end, step);
}
#endif

} // namespace

void median3_span(const std::uint8_t* const rows[4], std::uint8_t* upper, std::uint8_t* lower,
                  std::size_t begin, std::size_t end, std::size_t step) {
    if (end <= begin)
        return;
#if DIB_WIDE_VECTORS
    if (dibx::have_wide_vectors())
        return median_rows_wide(rows, upper, lower, begin, end, step);
#endif
    median_rows(rows, upper, lower, begin, end, step);
}
