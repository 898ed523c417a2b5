#include "platform/vector_versions.h"
#include "processing/filter_support.h"
#include "processing/filters.h"
#include "processing/median3.h"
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

// AVX2 version: not reached by a benchmark row (other ranks than 1, 50, 100), kept as the earlier
// clone was.
SCOPE_VECTOR_VERSIONS_AVX2(void, apply_network,
                           (std::uint8_t * lanes, const Comparator* network, std::size_t count),
                           (lanes, network, count)) {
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

// Minimum or maximum of the window, separable: a fold down the window's rows into row buffers
// (several output rows sharing their common rows), then a fold along each.
void extreme_rows(const dibx::OriginalRows& rows, std::uint8_t* const* outs, std::int64_t j, int count,
                  int bpp, int width, int size, bool maximum) {
    const int m = (size - 1) / 2;
    const std::size_t bytes = std::size_t(width) * std::size_t(bpp);
    const std::size_t begin = std::size_t(m) * std::size_t(bpp);
    const std::size_t across = std::size_t(width - 2 * m) * std::size_t(bpp);
    const auto kind = maximum ? dibx::Extreme::maximum : dibx::Extreme::minimum;
    thread_local std::vector<std::uint8_t> down;
    thread_local std::vector<const std::uint8_t*> window;
    down.resize(bytes * std::size_t(count));
    std::uint8_t* downs[8];
    for (int k = 0; k < count; ++k)
        downs[k] = down.data() + std::size_t(k) * bytes;
    window.clear();
    for (int dy = -m; dy <= m + count - 1; ++dy)
        window.push_back(rows.row(j + dy));
    dibx::extreme_down_block(kind, window.data(), std::size_t(size), std::size_t(count), downs, bytes);
    for (int k = 0; k < count; ++k)
        dibx::extreme_across(kind, downs[k], std::size_t(size), std::size_t(bpp), outs[k] + begin, across);
}

void median5_row(const dibx::OriginalRows& rows, std::uint8_t* out, std::int64_t j, int bpp, int width) {
    const std::uint8_t* window[5] = {rows.row(j - 2), rows.row(j - 1), rows.row(j), rows.row(j + 1),
                                     rows.row(j + 2)};
    const std::size_t step = std::size_t(bpp);
    median5_span(window, out, 2 * step, std::size_t(width) * step - 2 * step, step);
}

// One or two output rows of the 3 x 3 median.
void median3_rows(const dibx::OriginalRows& rows, std::uint8_t* const* outs, std::int64_t j, int count,
                  int bpp, int width) {
    const std::uint8_t* window[4] = {rows.row(j - 1), rows.row(j), rows.row(j + 1),
                                     count > 1 ? rows.row(j + 2) : nullptr};
    const std::size_t step = std::size_t(bpp);
    median3_span(window, outs[0], count > 1 ? outs[1] : nullptr, step, std::size_t(width) * step - step,
                 step);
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
    const bool median3 = size == 3 && index == 4, median5 = size == 5 && index == 12;
    // The minimum, maximum and 3 x 3 median compute several output rows together.
    const int block = extreme   ? int(std::min<std::size_t>(8, dibx::extreme_block_rows(std::size_t(size))))
                      : median3 ? 2
                                : 1;
    for (int pass = 0; pass < passes; ++pass) {
        dibx::filter_row_blocks_in_place(
            image.bits(), stride, h, m, h - m, -m, m, from, to, block,
            [&](std::int64_t j, int count, const dibx::OriginalRows& rows, std::uint8_t* const* outs) {
                if (extreme)
                    extreme_rows(rows, outs, j, count, bpp, w, size, index != 0);
                else if (median3)
                    median3_rows(rows, outs, j, count, bpp, w);
                else if (median5)
                    median5_row(rows, outs[0], j, bpp, w);
                else
                    rank_row(rows, outs[0], j, bpp, w, size, index, network);
            });
    }
    return true;
}
