#include "processing/filter_support.h"
#include "processing/filters.h"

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

constexpr std::size_t kChunk = 64; // bytes of a row handled together: n lanes of this fit in L1

// One pass over stored rows [first, last) of the interior.
void rank_rows(const std::uint8_t* src, std::uint8_t* dst, std::size_t stride, int bpp, int width, int size,
               int index, const std::vector<Comparator>& network, std::int64_t first, std::int64_t last) {
    const int m = (size - 1) / 2;
    const int n = size * size;
    std::vector<std::uint8_t> lanes(std::size_t(n) * kChunk);
    const std::size_t begin = std::size_t(m) * std::size_t(bpp);
    const std::size_t end = std::size_t(width - m) * std::size_t(bpp);
    for (std::int64_t j = first; j < last; ++j) {
        for (std::size_t c0 = begin; c0 < end; c0 += kChunk) {
            const std::size_t len = std::min(kChunk, end - c0);
            int lane = 0;
            for (int dy = -m; dy <= m; ++dy) {
                const std::uint8_t* row = src + std::size_t(j + dy) * stride + c0;
                for (int dx = -m; dx <= m; ++dx, ++lane)
                    std::memcpy(&lanes[std::size_t(lane) * kChunk], row + std::ptrdiff_t(dx) * bpp, len);
            }
            for (const Comparator& cmp : network) {
                std::uint8_t* __restrict a = &lanes[std::size_t(cmp.first) * kChunk];
                std::uint8_t* __restrict b = &lanes[std::size_t(cmp.second) * kChunk];
                for (std::size_t i = 0; i < kChunk; ++i) {
                    const std::uint8_t lo = std::min(a[i], b[i]);
                    const std::uint8_t hi = std::max(a[i], b[i]);
                    a[i] = lo;
                    b[i] = hi;
                }
            }
            std::memcpy(dst + std::size_t(j) * stride + c0, &lanes[std::size_t(index) * kChunk], len);
        }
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
    std::vector<std::uint8_t> a = dibx::copy_pixels(image);
    std::vector<std::uint8_t> b = a;
    if (a.empty() || b.size() != a.size())
        return false;
    const std::size_t stride = image.stride();
    for (int pass = 0; pass < passes; ++pass) {
        dibx::parallel_for(h - 2 * m, [&](std::int64_t first, std::int64_t last) {
            rank_rows(a.data(), b.data(), stride, bpp, w, size, index, network, first + m, last + m);
        });
        std::swap(a, b);
    }
    std::memcpy(image.bits(), a.data(), a.size());
    return true;
}
