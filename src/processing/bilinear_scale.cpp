// Bilinear resampling of a 24-bit image (the weights (1 - fx)(1 - fy), (1 - fx) fy, fx (1 - fy),
// fx fy of the four neighbours), arranged for the vector units: the columns' neighbours and
// fractions are found once; each source row's neighbour pixels are gathered once into two arrays
// of four-byte pixels (kept while consecutive output rows still read them, which is most of them
// when enlarging), and the weighted sums run as a plain loop over those arrays. The sums are formed in
// the same order and precision as the per-pixel sampler's, so the result is the same to the bit.

#include "processing/bilinear_scale.h"

#include "platform/vector_versions.h"
#include "processing/bilinear_dyadic.h"
#include "processing/bilinear_row_blend.h"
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

void gather_pixel_bytes(const std::uint8_t* s, const std::int32_t* offsets, std::size_t n,
                        std::size_t wholeWords, std::uint8_t* out) {
    std::size_t j = 0;
    // Four at a time, the loads ahead of the stores, which go in order (each store's fourth byte is
    // overwritten by the next).
    for (; j + 4 <= wholeWords; j += 4, out += 12) {
        std::uint32_t p0, p1, p2, p3;
        std::memcpy(&p0, s + offsets[j], 4);
        std::memcpy(&p1, s + offsets[j + 1], 4);
        std::memcpy(&p2, s + offsets[j + 2], 4);
        std::memcpy(&p3, s + offsets[j + 3], 4);
        std::memcpy(out, &p0, 4);
        std::memcpy(out + 3, &p1, 4);
        std::memcpy(out + 6, &p2, 4);
        std::memcpy(out + 9, &p3, 4);
    }
    for (; j < wholeWords; ++j, out += 3)
        std::memcpy(out, s + offsets[j], 4);
    for (; j < n; ++j, out += 3)
        std::memcpy(out, s + offsets[j], 3);
}

namespace {

struct Columns {
    std::vector<std::int32_t> first, second; // byte offsets of the neighbours
    std::vector<float> toSecond, toFirst;    // fx and 1 - fx
    std::size_t wholeWords = 0;              // leading columns whose neighbours are not the last pixel
    bool readsSecond = false;                // some column weighs its second neighbour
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
        c.readsSecond = c.readsSecond || n.fraction != 0;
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

// AVX2 version: resize down by 4 6.7-7.0 ms against 7.9-10.3 at the baseline (bench/README.md,
// "Vector levels").
// out[j] = w00 a + w01 b + w10 c + w11 e for each channel, truncated into 0..255, summed as the
// sampler sums it; the three channels packed into the low three bytes.
SCOPE_VECTOR_VERSIONS_AVX2(void, blend,
                           (const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
                            const std::uint32_t* __restrict c, const std::uint32_t* __restrict e,
                            const float* __restrict toFirst, const float* __restrict toSecond, float fy,
                            std::uint32_t* __restrict out, std::size_t n),
                           (a, b, c, e, toFirst, toSecond, fy, out, n)) {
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

// Where no column weighs its second neighbour (reducing across by a whole number, or keeping the
// width) the sampler's sum is (1 - fy) a + fy b over the first neighbours of two source rows: its
// other two terms add nothing, exactly. Such rows are gathered as plain bytes, three a pixel, and
// blended byte by byte into the output row, as the vector units run it.
class GatheredBytes {
public:
    GatheredBytes(const PackedDib& src, const Columns& columns)
        : src_(src), columns_(columns), bytes_(3 * columns.first.size() + 1) {}
    const std::uint8_t* get(int row, int keep) {
        for (Slot& s : slots_)
            if (s.row == row)
                return s.bytes.data();
        Slot& slot = slots_[0].row == keep ? slots_[1] : slots_[0];
        slot.bytes.resize(bytes_);
        gather_pixel_bytes(src_.row(row), columns_.first.data(), columns_.first.size(), columns_.wholeWords,
                           slot.bytes.data());
        slot.row = row;
        return slot.bytes.data();
    }

private:
    struct Slot {
        int row = -1;
        std::vector<std::uint8_t> bytes;
    };
    const PackedDib& src_;
    const Columns& columns_;
    std::size_t bytes_;
    std::array<Slot, 2> slots_;
};

void scale_first_neighbours(const PackedDib& src, PackedDib& dst, const Columns& columns) {
    const int hs = src.height();
    const float stepY = float(hs) / float(dst.height());
    const std::size_t bytes = 3 * columns.first.size();
    fill_rows_in_parts(dst, [&](int firstRow, int lastRow) {
        GatheredBytes cache(src, columns);
        RowsFaultedAhead ahead(dst, lastRow);
        for (int i = firstRow; i < lastRow; ++i) {
            ahead.before(i);
            const BilinearNeighbours rows = bilinear_neighbours(stepY * float(i), hs);
            const std::uint8_t* r0 = cache.get(rows.first, rows.second);
            // A row that does not reach its second neighbour is the first's bytes: (1 - 0) a + 0 b = a.
            if (rows.fraction == 0)
                std::memcpy(dst.row(i), r0, bytes);
            else
                blend_row_bytes(r0, cache.get(rows.second, rows.first), rows.fraction, dst.row(i), bytes);
        }
    });
}

} // namespace

void bilinear_scale24(const PackedDib& src, PackedDib& dst) {
    if (bilinear_scale24_dyadic(src, dst))
        return;
    const int hs = src.height(), W = dst.width(), H = dst.height();
    const Columns columns = columns_of(src.width(), W);
    if (!columns.readsSecond) {
        scale_first_neighbours(src, dst, columns);
        return;
    }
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
