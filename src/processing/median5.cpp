// The 5 x 5 median by a selection network on sorted columns. The five samples of each column are
// sorted once per output row (Batcher's network for five), which serves the five windows that
// contain the column. A window is then five sorted columns side by side; its median comes from a
// fixed network of 93 comparators: each rank row sorted across the columns, then Batcher's
// odd-even merge sort of the 25 wires, pruned to the comparators that can still move anything when
// the columns are sorted (checked on every sorted-column input of zeros and ones, which by the 0-1
// principle covers all inputs) and that can reach the middle wire. The network runs in vector
// registers over 32 windows at once; each comparator is one minimum and one maximum.

#include "processing/median5.h"

#include "platform/vector_versions.h"
#include "processing/dib_support.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct Comparator {
    int lo, hi;
};

// Wire r * 5 + c is rank r (0 the smallest) of window column c.
constexpr Comparator kNetwork[] = {
    {0, 1},   {2, 3},   {0, 2},   {1, 3},   {1, 2},   {0, 4},   {2, 4},   {1, 2},   {3, 4},   {5, 6},
    {7, 8},   {5, 7},   {6, 8},   {6, 7},   {5, 9},   {7, 9},   {6, 7},   {8, 9},   {10, 11}, {12, 13},
    {10, 12}, {11, 13}, {11, 12}, {10, 14}, {12, 14}, {11, 12}, {13, 14}, {15, 16}, {17, 18}, {15, 17},
    {16, 18}, {16, 17}, {15, 19}, {17, 19}, {16, 17}, {18, 19}, {20, 21}, {22, 23}, {20, 22}, {21, 23},
    {21, 22}, {20, 24}, {22, 24}, {21, 22}, {23, 24}, {4, 5},   {14, 15}, {5, 7},   {8, 10},  {9, 11},
    {12, 14}, {5, 6},   {9, 10},  {13, 14}, {16, 20}, {17, 21}, {18, 22}, {19, 23}, {2, 4},   {3, 5},
    {10, 12}, {11, 13}, {18, 20}, {19, 21}, {3, 4},   {5, 6},   {9, 10},  {11, 12}, {13, 14}, {17, 18},
    {19, 20}, {21, 22}, {4, 8},   {5, 9},   {6, 10},  {7, 11},  {6, 8},   {7, 9},   {11, 13}, {7, 8},
    {9, 10},  {11, 12}, {8, 16},  {9, 17},  {10, 18}, {11, 19}, {12, 20}, {13, 21}, {12, 16}, {13, 17},
    {10, 12}, {11, 13}, {11, 12}};
constexpr int kMedianWire = 12;

using Bytes = std::uint8_t __attribute__((vector_size(32)));

template <typename V> [[gnu::always_inline]] inline void compare(V& a, V& b) {
    const V lo = a < b ? a : b;
    b = a < b ? b : a;
    a = lo;
}

template <typename V, std::size_t... I>
[[gnu::always_inline]] inline void run_network(V* v, std::index_sequence<I...>) {
    (compare(v[kNetwork[I].lo], v[kNetwork[I].hi]), ...);
}

template <typename V, std::size_t... W>
[[gnu::always_inline]] inline void load_window(V* v, const std::uint8_t* const* sorted, std::size_t x,
                                               std::size_t step, std::index_sequence<W...>) {
    ((std::memcpy(&v[W], sorted[W / 5] + x + (W % 5) * step - 2 * step, sizeof(V))), ...);
}

template <typename V>
[[gnu::always_inline]] inline void median_at(const std::uint8_t* const* sorted, std::uint8_t* out,
                                             std::size_t x, std::size_t step) {
    V v[25];
    load_window(v, sorted, x, step, std::make_index_sequence<25>());
    run_network(v, std::make_index_sequence<std::size(kNetwork)>());
    std::memcpy(out + x, &v[kMedianWire], sizeof(V));
}

// AVX2 versions: median 5 at 20 MP took 75-108 ms against 218-222 at the baseline
// (bench/README.md, "Vector levels").
// The five samples of every position sorted: sorted[r][i] is the rank r sample of rows[.][i].
SCOPE_VECTOR_VERSIONS_AVX2(void, sort_columns5,
                           (const std::uint8_t* __restrict r0, const std::uint8_t* __restrict r1,
                            const std::uint8_t* __restrict r2, const std::uint8_t* __restrict r3,
                            const std::uint8_t* __restrict r4, std::uint8_t* __restrict s0,
                            std::uint8_t* __restrict s1, std::uint8_t* __restrict s2,
                            std::uint8_t* __restrict s3, std::uint8_t* __restrict s4, std::size_t n),
                           (r0, r1, r2, r3, r4, s0, s1, s2, s3, s4, n)) {
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t v[5] = {r0[i], r1[i], r2[i], r3[i], r4[i]};
        // Batcher's network for five: the first five comparators of the table above.
        for (std::size_t c = 0; c < 9; ++c) {
            const std::uint8_t lo = std::min(v[kNetwork[c].lo], v[kNetwork[c].hi]);
            v[kNetwork[c].hi] = std::max(v[kNetwork[c].lo], v[kNetwork[c].hi]);
            v[kNetwork[c].lo] = lo;
        }
        s0[i] = v[0], s1[i] = v[1], s2[i] = v[2], s3[i] = v[3], s4[i] = v[4];
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, median_windows,
                           (const std::uint8_t* const* sorted, std::uint8_t* out, std::size_t begin,
                            std::size_t end, std::size_t step),
                           (sorted, out, begin, end, step)) {
    constexpr std::size_t kLanes = sizeof(Bytes);
    if (end - begin < kLanes) {
        for (std::size_t x = begin; x < end; ++x)
            median_at<std::uint8_t>(sorted, out, x, step);
        return;
    }
    std::size_t x = begin;
    for (; x + kLanes <= end; x += kLanes)
        median_at<Bytes>(sorted, out, x, step);
    // The last windows again, ending at the end: overlapping ones are written twice alike.
    if (x < end)
        median_at<Bytes>(sorted, out, end - kLanes, step);
}

} // namespace

void median5_span(const std::uint8_t* const rows[5], std::uint8_t* out, std::size_t begin, std::size_t end,
                  std::size_t step) {
    if (end <= begin)
        return;
    // Columns are sorted over every byte the windows read.
    const std::size_t first = begin - 2 * step, count = end - begin + 4 * step;
    thread_local std::vector<std::uint8_t> scratch;
    scratch.resize(5 * count);
    std::uint8_t* sorted[5];
    const std::uint8_t* shifted[5];
    for (int r = 0; r < 5; ++r) {
        sorted[r] = scratch.data() + std::size_t(r) * count;
        shifted[r] = rows[r] + first;
    }
    sort_columns5(shifted[0], shifted[1], shifted[2], shifted[3], shifted[4], sorted[0], sorted[1], sorted[2],
                  sorted[3], sorted[4], count);
    // Positions in the scratch rows are counted from `first`.
    median_windows(sorted, out + first, begin - first, end - first, step);
}
