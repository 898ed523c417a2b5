#include "processing/filter_support.h"
#include "processing/filters.h"
#include "processing/median5.h"
#include "processing/window_extreme.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace {

using Comparator = std::pair<int, int>;

// Batcher's odd-even merge network for n inputs (padded to a power of two with maximum values, so
// comparators that reach the padding never move anything and are left out), pruned to the
// comparators that can change the element at `index`. Sorting with it gives the same order
// statistic as a full sort.
std::vector<Comparator> selection_network(int n, int index) {
    int size = 1;
    while (size < n)
        size <<= 1;
    std::vector<Comparator> all;
    for (int p = 1; p < size; p <<= 1)
        for (int k = p; k >= 1; k >>= 1)
            for (int j = k % p; j + k < size; j += 2 * k)
                for (int i = 0; i < std::min(k, size - j - k); ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p) && i + j + k < n)
                        all.emplace_back(i + j, i + j + k);
    std::vector<bool> needed(std::size_t(n), false);
    needed[std::size_t(index)] = true;
    std::vector<Comparator> kept;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (needed[std::size_t(it->first)] || needed[std::size_t(it->second)]) {
            needed[std::size_t(it->first)] = needed[std::size_t(it->second)] = true;
            kept.push_back(*it);
        }
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

const std::vector<Comparator>& cached_network(int n, int index) {
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::vector<Comparator>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[{n, index}];
    if (slot.empty())
        slot = selection_network(n, index);
    return slot;
}

constexpr std::size_t kChunk = 256; // bytes of a row handled together: n lanes of this fit in L1

DIB_VECTOR_CLONES void apply_network(std::uint8_t* lanes, const Comparator* network, std::size_t count) {
    for (std::size_t c = 0; c < count; ++c) {
        std::uint8_t* __restrict a = lanes + std::size_t(network[c].first) * kChunk;
        std::uint8_t* __restrict b = lanes + std::size_t(network[c].second) * kChunk;
        for (std::size_t i = 0; i < kChunk; ++i) {
            const std::uint8_t lo = std::min(a[i], b[i]);
            const std::uint8_t hi = std::max(a[i], b[i]);
            a[i] = lo;
            b[i] = hi;
        }
    }
}

// Minimum or maximum of the window, separable: a fold down the window's rows into a row buffer,
// then a fold along it.
void extreme_row(const dibx::OriginalRows& rows, std::uint8_t* out, std::int64_t j, int bpp, int width,
                 int size, bool maximum) {
    const int m = (size - 1) / 2;
    const std::size_t bytes = std::size_t(width) * std::size_t(bpp);
    const std::size_t begin = std::size_t(m) * std::size_t(bpp);
    const std::size_t count = std::size_t(width - 2 * m) * std::size_t(bpp);
    const auto kind = maximum ? dibx::Extreme::maximum : dibx::Extreme::minimum;
    thread_local std::vector<std::uint8_t> down;
    thread_local std::vector<const std::uint8_t*> window;
    down.resize(bytes);
    window.clear();
    for (int dy = -m; dy <= m; ++dy)
        window.push_back(rows.row(j + dy));
    dibx::extreme_down(kind, window.data(), window.size(), down.data(), bytes);
    dibx::extreme_across(kind, down.data(), std::size_t(size), std::size_t(bpp), out + begin, count);
}

// The 3 x 3 median: each column of three sorted once, then the median of the column minima's
// maximum, the medians' median and the maxima's minimum, which is the median of the nine.
DIB_VECTOR_CLONES void sort_columns3(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
                                     const std::uint8_t* __restrict c, std::uint8_t* __restrict lo,
                                     std::uint8_t* __restrict mid, std::uint8_t* __restrict hi,
                                     std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t l1 = std::min(a[i], b[i]), h1 = std::max(a[i], b[i]);
        lo[i] = std::min(l1, c[i]);
        hi[i] = std::max(h1, c[i]);
        mid[i] = std::max(l1, std::min(h1, c[i]));
    }
}

DIB_VECTOR_CLONES void median9(const std::uint8_t* __restrict lo, const std::uint8_t* __restrict mid,
                               const std::uint8_t* __restrict hi, std::uint8_t* __restrict out, std::size_t n,
                               std::size_t d) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t l = std::max(std::max(lo[i], lo[i + d]), lo[i + 2 * d]);
        const std::uint8_t h = std::min(std::min(hi[i], hi[i + d]), hi[i + 2 * d]);
        const std::uint8_t a = mid[i], b = mid[i + d], c = mid[i + 2 * d];
        const std::uint8_t m = std::max(std::min(a, b), std::min(std::max(a, b), c));
        out[i] = std::max(std::min(l, m), std::min(std::max(l, m), h));
    }
}

void median5_row(const dibx::OriginalRows& rows, std::uint8_t* out, std::int64_t j, int bpp, int width) {
    const std::uint8_t* window[5] = {rows.row(j - 2), rows.row(j - 1), rows.row(j), rows.row(j + 1),
                                     rows.row(j + 2)};
    const std::size_t step = std::size_t(bpp);
    median5_span(window, out, 2 * step, std::size_t(width) * step - 2 * step, step);
}

void median3_row(const dibx::OriginalRows& rows, std::uint8_t* out, std::int64_t j, int bpp, int width) {
    const std::size_t bytes = std::size_t(width) * std::size_t(bpp);
    thread_local std::vector<std::uint8_t> lo, mid, hi;
    lo.resize(bytes), mid.resize(bytes), hi.resize(bytes);
    sort_columns3(rows.row(j - 1), rows.row(j), rows.row(j + 1), lo.data(), mid.data(), hi.data(), bytes);
    const std::size_t d = std::size_t(bpp);
    median9(lo.data(), mid.data(), hi.data(), out + d, bytes - 2 * d, d);
}

// One output row: every window of the interior sorted by the network, in chunks of the row.
void rank_row(const dibx::OriginalRows& rows, std::uint8_t* out, std::int64_t j, int bpp, int width, int size,
              int index, const std::vector<Comparator>& network) {
    const int m = (size - 1) / 2;
    const int n = size * size;
    thread_local std::vector<std::uint8_t> lanes;
    lanes.resize(std::size_t(n) * kChunk);
    const std::size_t begin = std::size_t(m) * std::size_t(bpp);
    const std::size_t end = std::size_t(width - m) * std::size_t(bpp);
    for (std::size_t c0 = begin; c0 < end; c0 += kChunk) {
        const std::size_t len = std::min(kChunk, end - c0);
        int lane = 0;
        for (int dy = -m; dy <= m; ++dy) {
            const std::uint8_t* row = rows.row(j + dy) + c0;
            for (int dx = -m; dx <= m; ++dx, ++lane)
                std::memcpy(&lanes[std::size_t(lane) * kChunk], row + std::ptrdiff_t(dx) * bpp, len);
        }
        apply_network(lanes.data(), network.data(), network.size());
        std::memcpy(out + c0, &lanes[std::size_t(index) * kChunk], len);
    }
}

} // namespace

int compare_bytes(const void* a, const void* b) {
    const int x = *static_cast<const std::uint8_t*>(a), y = *static_cast<const std::uint8_t*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

bool dib_rank_filter(PackedDib& image, int size, int passes, int rank) {
    const int bpp = dibx::filter_bpp(image);
    if (!bpp || size < 1 || size % 2 == 0 || size > 15)
        return false;
    if (passes <= 0)
        return true;
    rank = std::clamp(rank, 1, 100);
    const int m = (size - 1) / 2;
    const int w = image.width(), h = image.height();
    if (w - 2 * m <= 0 || h - 2 * m <= 0)
        return true; // a window larger than the picture computes nothing
    const int n = size * size;
    const int index = rank * (n - 1) / 100;
    const auto& network = cached_network(n, index);
    // Filtered in place row by row; the band keeps the input pixels.
    const std::size_t stride = image.stride();
    const bool extreme = index == 0 || index == n - 1;
    const std::size_t from = std::size_t(m) * std::size_t(bpp), to = std::size_t(w - m) * std::size_t(bpp);
    for (int pass = 0; pass < passes; ++pass) {
        dibx::filter_rows_in_place(image.bits(), stride, h, m, h - m, -m, m, from, to,
                                   [&](std::int64_t j, const dibx::OriginalRows& rows, std::uint8_t* out) {
                                       if (extreme)
                                           extreme_row(rows, out, j, bpp, w, size, index != 0);
                                       else if (size == 3 && index == 4)
                                           median3_row(rows, out, j, bpp, w);
                                       else if (size == 5 && index == 12)
                                           median5_row(rows, out, j, bpp, w);
                                       else
                                           rank_row(rows, out, j, bpp, w, size, index, network);
                                   });
    }
    return true;
}
