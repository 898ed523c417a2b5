// The 3 x 3 median by sorted columns (Paeth's median of nine, as in "Graphics Gems", 1990): each
// column of three is sorted, and the median of the nine is the median of the column minima's
// maximum, the column medians' median and the column maxima's minimum. Two output rows share two of
// their three input rows, so the middle pair of each column is sorted once for both. Each
// comparator is one minimum and one maximum over 32 or 64 bytes at once.
//
// Two schedules of the same comparators: with 512-bit vectors and 32 registers everything stays in
// registers (each window sorts its three columns itself, and nothing goes through memory); with
// 16 registers the three windows that hold a column share its sort instead, kept for a chunk of the
// row in small buffers that stay in the first-level cache, which takes about a tenth fewer
// instructions than the register schedule with its spills.

#include "processing/median3.h"

#include "platform/vector_versions.h"
#include "processing/dib_support.h"
#include "processing/wide_vectors.h"

#include <algorithm>
#include <cstring>

// The helpers below take and return vectors by value; they are all inlined into the loops built per level,
// so no call ever crosses the AVX calling convention the warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using Bytes = std::uint8_t __attribute__((vector_size(32)));
using WideBytes = std::uint8_t __attribute__((vector_size(64)));

constexpr std::size_t kChunk = 1024; // output bytes per chunk of the row
constexpr std::size_t kMaxStep = 8;  // widest pixel the chunk buffers have room for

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
template <typename V> [[gnu::always_inline]] inline void store(std::uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof(V));
}

// The register schedule.

// A column of three as its minimum, median and maximum, given two of its samples sorted.
template <typename V> struct Column { V lo, mid, hi; };
template <typename V> [[gnu::always_inline]] inline Column<V> add_to_pair(V pairLo, V pairHi, V c) {
    return {min_of(pairLo, c), max_of(pairLo, min_of(pairHi, c)), max_of(pairHi, c)};
}

// The window's median gathered column by column, so that only four vectors per output row stay
// live between columns: the minima's maximum, the maxima's minimum and the first two medians sorted.
template <typename V> struct Gather {
    V lo, hi, midLo, midHi;
    void first(const Column<V>& c) { lo = c.lo, hi = c.hi, midLo = c.mid; }
    void second(const Column<V>& c) {
        lo = max_of(lo, c.lo), hi = min_of(hi, c.hi);
        midHi = max_of(midLo, c.mid), midLo = min_of(midLo, c.mid);
    }
    V third(const Column<V>& c) const {
        const V mid = max_of(midLo, min_of(midHi, c.mid));
        return median_of(max_of(lo, c.lo), mid, min_of(hi, c.hi));
    }
};

template <typename V, bool Two>
[[gnu::always_inline]] inline void median_at(const std::uint8_t* const* rows, std::uint8_t* upper,
                                             std::uint8_t* lower, std::size_t x, std::size_t step) {
    Gather<V> top, bottom;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t at = x + k * step - step;
        const V b = load<V>(rows[1] + at), c = load<V>(rows[2] + at);
        const V pairLo = min_of(b, c), pairHi = max_of(b, c);
        const Column<V> t = add_to_pair(pairLo, pairHi, load<V>(rows[0] + at));
        if (k == 0)
            top.first(t);
        else if (k == 1)
            top.second(t);
        else {
            const V u = top.third(t);
            std::memcpy(upper + x, &u, sizeof(V));
        }
        if constexpr (Two) {
            const Column<V> d = add_to_pair(pairLo, pairHi, load<V>(rows[3] + at));
            if (k == 0)
                bottom.first(d);
            else if (k == 1)
                bottom.second(d);
            else {
                const V l = bottom.third(d);
                std::memcpy(lower + x, &l, sizeof(V));
            }
        }
    }
}

template <typename Vector, bool Two>
[[gnu::always_inline]] inline void median_in_registers(const std::uint8_t* const* rows, std::uint8_t* upper,
                                                       std::uint8_t* lower, std::size_t begin,
                                                       std::size_t end, std::size_t step) {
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

// The chunk schedule.

// Sorted columns of a chunk: lo, mid, hi of the upper row's windows, then of the lower row's.
struct Columns {
    std::uint8_t* lo[2];
    std::uint8_t* mid[2];
    std::uint8_t* hi[2];
};

// The columns at byte i (counted from the chunk's first column), given rows already offset there.
template <typename V, bool Two>
[[gnu::always_inline]] inline void sort_column(const std::uint8_t* const* rows, const Columns& out,
                                               std::size_t i) {
    const V b = load<V>(rows[1] + i), c = load<V>(rows[2] + i);
    const V pairLo = min_of(b, c), pairHi = max_of(b, c);
    const auto keep = [&](const Column<V>& sorted, int row) {
        store(out.lo[row] + i, sorted.lo), store(out.mid[row] + i, sorted.mid),
            store(out.hi[row] + i, sorted.hi);
    };
    keep(add_to_pair(pairLo, pairHi, load<V>(rows[0] + i)), 0);
    if constexpr (Two)
        keep(add_to_pair(pairLo, pairHi, load<V>(rows[3] + i)), 1);
}

// The median of the window whose columns start at byte i of the chunk's columns.
template <typename V>
[[gnu::always_inline]] inline void median_from_columns(const Columns& c, int row, std::uint8_t* out,
                                                       std::size_t i, std::size_t step) {
    const std::uint8_t *lo = c.lo[row] + i, *mid = c.mid[row] + i, *hi = c.hi[row] + i;
    const V l = max_of(max_of(load<V>(lo), load<V>(lo + step)), load<V>(lo + 2 * step));
    const V h = min_of(min_of(load<V>(hi), load<V>(hi + step)), load<V>(hi + 2 * step));
    const V m = median_of(load<V>(mid), load<V>(mid + step), load<V>(mid + 2 * step));
    store(out + i, median_of(l, m, h));
}

// fn(i) for i in [0, n) one byte at a time below a vector, else in vectors with the last one
// ending at n (its overlap is computed twice alike).
template <typename V, typename Fn> [[gnu::always_inline]] inline void sweep(std::size_t n, Fn&& fn) {
    constexpr std::size_t kLanes = sizeof(V);
    if (n < kLanes) {
        for (std::size_t i = 0; i < n; ++i)
            fn.template operator()<std::uint8_t>(i);
        return;
    }
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        fn.template operator()<V>(i);
    if (i < n)
        fn.template operator()<V>(n - kLanes);
}

template <typename V, bool Two>
[[gnu::always_inline]] inline void median_chunk(const std::uint8_t* const* rows, std::uint8_t* upper,
                                                std::uint8_t* lower, std::size_t x, std::size_t n,
                                                std::size_t step, const Columns& columns) {
    // Columns from x - step to x + n + step.
    const std::uint8_t* shifted[4];
    for (int r = 0; r < (Two ? 4 : 3); ++r)
        shifted[r] = rows[r] + x - step;
    sweep<V>(n + 2 * step, [&]<typename U>(std::size_t i) { sort_column<U, Two>(shifted, columns, i); });
    sweep<V>(n, [&]<typename U>(std::size_t i) { median_from_columns<U>(columns, 0, upper + x, i, step); });
    if constexpr (Two)
        sweep<V>(n,
                 [&]<typename U>(std::size_t i) { median_from_columns<U>(columns, 1, lower + x, i, step); });
}

template <typename V>
[[gnu::always_inline]] inline void median_in_chunks(const std::uint8_t* const* rows, std::uint8_t* upper,
                                                    std::uint8_t* lower, std::size_t begin, std::size_t end,
                                                    std::size_t step) {
    // Six column rows of a chunk with its two edge columns.
    alignas(64) std::uint8_t buffer[6][kChunk + 2 * kMaxStep];
    const Columns columns{{buffer[0], buffer[3]}, {buffer[1], buffer[4]}, {buffer[2], buffer[5]}};
    for (std::size_t x = begin; x < end; x += kChunk) {
        const std::size_t n = std::min(kChunk, end - x);
        if (lower)
            median_chunk<V, true>(rows, upper, lower, x, n, step, columns);
        else
            median_chunk<V, false>(rows, upper, lower, x, n, step, columns);
    }
}

// AVX2 version: median 3 18-19 ms against 36-38 at the baseline; the 64-byte one below 12-16
// (bench/README.md, "Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, median_rows,
                           (const std::uint8_t* const* rows, std::uint8_t* upper, std::uint8_t* lower,
                            std::size_t begin, std::size_t end, std::size_t step),
                           (rows, upper, lower, begin, end, step)) {
    if (step <= kMaxStep)
        median_in_chunks<Bytes>(rows, upper, lower, begin, end, step);
    else if (lower)
        median_in_registers<Bytes, true>(rows, upper, lower, begin, end, step);
    else
        median_in_registers<Bytes, false>(rows, upper, lower, begin, end, step);
}

#if DIB_WIDE_VECTORS
DIB_WIDE_TARGET void median_rows_wide(const std::uint8_t* const* rows, std::uint8_t* upper,
                                      std::uint8_t* lower, std::size_t begin, std::size_t end,
                                      std::size_t step) {
    if (lower)
        median_in_registers<WideBytes, true>(rows, upper, lower, begin, end, step);
    else
        median_in_registers<WideBytes, false>(rows, upper, lower, begin, end, step);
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
