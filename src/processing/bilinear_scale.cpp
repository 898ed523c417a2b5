// Bilinear resampling of a 24-bit image (the weights (1 - fx)(1 - fy), (1 - fx) fy, fx (1 - fy),
// fx fy of the four neighbours), arranged for the vector units: the columns' neighbours and
// fractions are found once; each source row's neighbour pixels are gathered once into two arrays
// of four-byte pixels (kept while consecutive output rows still read them, which is most of them
// when enlarging), and the weighted sums run as a plain loop over those arrays. The sums are formed in
// the same order and precision as the per-pixel sampler's, so the result is the same to the bit.

#include "processing/bilinear_scale.h"

#include "processing/bilinear_dyadic.h"
#include "processing/dib_support.h"
#include "processing/row_parts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

BilinearNeighbours bilinear_neighbours(float position, int size) {
    const int p = int(position);
    const int first = std::max(0, std::min(std::clamp(p, 0, size), size - 2));
    return {first, std::min(first + 1, size - 1), position - float(p)};
}

namespace {

struct Columns {
    std::vector<int> first, second;       // byte offsets of the neighbours
    std::vector<float> toSecond, toFirst; // fx and 1 - fx
    std::size_t wholeWords = 0;           // leading columns whose neighbours are not the last pixel
};

Columns columns_of(int sourceWidth, int width) {
    Columns c;
    const float step = float(sourceWidth) / float(width);
    for (int j = 0; j < width; ++j) {
        const BilinearNeighbours n = bilinear_neighbours(step * float(j), sourceWidth);
        c.first.push_back(3 * n.first);
        c.second.push_back(3 * n.second);
        c.toSecond.push_back(n.fraction);
        c.toFirst.push_back(1 - n.fraction);
        if (n.second < sourceWidth - 1)
            c.wholeWords = std::size_t(j) + 1;
    }
    return c;
}

// One source row's pixels at every output column's first and second neighbour, each as four bytes
// (blue, green, red and a byte that is not used), so that the sums can take the channels apart with
// shifts in the vector units.
struct GatheredRow {
    int row = -1;
    std::vector<std::uint32_t> first, second;
};

std::uint32_t four_bytes(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint32_t three_bytes(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 3);
    return v;
}

void gather(const std::uint8_t* s, const Columns& c, GatheredRow& out) {
    const std::size_t n = c.first.size();
    out.first.resize(n);
    out.second.resize(n);
    // Columns whose neighbours lie before the row's last pixel are read four bytes at a time; the
    // last pixel's fourth byte may lie past the block, so the columns that reach it read three.
    std::size_t j = 0;
    for (; j < c.wholeWords; ++j) {
        out.first[j] = four_bytes(s + c.first[j]);
        out.second[j] = four_bytes(s + c.second[j]);
    }
    for (; j < n; ++j) {
        out.first[j] = three_bytes(s + c.first[j]);
        out.second[j] = three_bytes(s + c.second[j]);
    }
}

// The last two gathered rows: an output row reads two, the next one usually the same or the
// second of them again.
class RowCache {
public:
    RowCache(const PackedDib& src, const Columns& columns) : src_(src), columns_(columns) {}
    const GatheredRow& get(int row, int keep) {
        for (GatheredRow& g : rows_)
            if (g.row == row)
                return g;
        GatheredRow& slot = rows_[0].row == keep ? rows_[1] : rows_[0];
        gather(src_.row(row), columns_, slot);
        slot.row = row;
        return slot;
    }

private:
    const PackedDib& src_;
    const Columns& columns_;
    std::array<GatheredRow, 2> rows_;
};

// The byte of channel k of a gathered pixel, as a float.
inline float channel(std::uint32_t pixel, int k) {
    return float(std::int32_t((pixel >> (8 * k)) & 0xFF));
}

// out[j] = w00 a + w01 b + w10 c + w11 e for each channel, truncated into 0..255, summed as the
// sampler sums it; the three channels packed into the low three bytes.
DIB_VECTOR_CLONES void blend(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
                             const std::uint32_t* __restrict c, const std::uint32_t* __restrict e,
                             const float* __restrict toFirst, const float* __restrict toSecond, float fy,
                             std::uint32_t* __restrict out, std::size_t n) {
    const float oneMinusFy = 1 - fy;
    for (std::size_t j = 0; j < n; ++j) {
        const float w00 = toFirst[j] * oneMinusFy, w01 = toFirst[j] * fy, w10 = toSecond[j] * oneMinusFy,
                    w11 = toSecond[j] * fy;
        std::uint32_t packed = 0;
        for (int k = 0; k < 3; ++k) {
            const float v = w00 * channel(a[j], k) + w01 * channel(b[j], k) + w10 * channel(c[j], k) +
                            w11 * channel(e[j], k);
            packed |= std::uint32_t(std::max(std::int32_t(std::min(v, 255.0f)), 0)) << (8 * k);
        }
        out[j] = packed;
    }
}

// Three bytes per pixel: each pixel written as four bytes, the fourth overwritten by the next.
void store_row(const std::uint32_t* pixels, std::uint8_t* d, std::size_t n) {
    if (n == 0)
        return;
    for (std::size_t j = 0; j + 1 < n; ++j)
        std::memcpy(d + 3 * j, &pixels[j], 4);
    std::memcpy(d + 3 * (n - 1), &pixels[n - 1], 3);
}

} // namespace

void bilinear_scale24(const PackedDib& src, PackedDib& dst) {
    if (bilinear_scale24_dyadic(src, dst))
        return;
    const int hs = src.height(), W = dst.width(), H = dst.height();
    const Columns columns = columns_of(src.width(), W);
    const float stepY = float(hs) / float(H);
    const std::size_t n = std::size_t(W);
    fill_rows_in_parts(dst, [&](int firstRow, int lastRow) {
        RowCache cache(src, columns);
        std::vector<std::uint32_t> pixels(n);
        RowsFaultedAhead ahead(dst, lastRow);
        for (int i = firstRow; i < lastRow; ++i) {
            ahead.before(i);
            const BilinearNeighbours rows = bilinear_neighbours(stepY * float(i), hs);
            const GatheredRow& r0 = cache.get(rows.first, rows.second);
            const GatheredRow& r1 = cache.get(rows.second, rows.first);
            blend(r0.first.data(), r1.first.data(), r0.second.data(), r1.second.data(),
                  columns.toFirst.data(), columns.toSecond.data(), rows.fraction, pixels.data(), n);
            store_row(pixels.data(), dst.row(i), n);
        }
    });
}
