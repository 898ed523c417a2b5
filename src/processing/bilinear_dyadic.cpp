// Bilinear resampling at dyadic fractions, in integers. When every column's fraction fx is a
// multiple of 1/2^kx and every row's fy a multiple of 1/2^ky, with kx + ky <= 8, each product and
// partial sum of the float sampler (w00 a + w01 b + w10 c + w11 e, the weights products of fx, fy and
// their complements) is exact in a float's 24-bit mantissa. Its truncated result is then exactly
// floor(N / 2^(kx + ky)), N the same sum with whole-number weights, and N fits in 16 bits.
// N is formed separably: each source row is weighed along the row once (per-column neighbour offsets
// and weights found once for the image) and kept while consecutive output rows read it; an output row
// is a weighted sum of two weighed rows, a plain loop over bytes that the vector units run.

#include "processing/bilinear_dyadic.h"

#include "platform/vector_versions.h"
#include "processing/bilinear_scale.h"
#include "processing/dib_support.h"
#include "processing/row_parts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Sums of weighed bytes stay below 2^16: 255 * 2^8.
constexpr int kMostPlaces = 8;

// The least k <= most with fraction * 2^k whole; -1 when there is none.
int binary_places(float fraction, int most) {
    for (int k = 0; k <= most; ++k) {
        const float scaled = std::ldexp(fraction, k);
        if (scaled == std::floor(scaled))
            return k;
    }
    return -1;
}

// Each output column's neighbours and whole-number weights (in 2^places-ths), the weights repeated
// for the three bytes of the pixel.
struct Columns {
    int places = 0;
    std::vector<std::int32_t> first, second; // byte offsets of the neighbours
    std::vector<std::uint16_t> toFirst, toSecond;
    std::size_t wholeWords = 0; // leading columns whose neighbours are not the last pixel
    bool readsSecond = false;   // some column weighs its second neighbour
    bool adjacent = false;      // every second neighbour is the pixel after the first
    std::size_t pairWords = 0;  // leading columns whose first neighbour lies before the last two pixels
};

std::optional<Columns> columns_of(int sourceWidth, int width) {
    const float step = float(sourceWidth) / float(width);
    std::vector<BilinearNeighbours> found;
    found.reserve(std::size_t(width));
    int places = 0;
    for (int j = 0; j < width; ++j) {
        found.push_back(bilinear_neighbours(step * float(j), sourceWidth));
        const int k = binary_places(found.back().fraction, kMostPlaces);
        if (k < 0)
            return std::nullopt;
        places = std::max(places, k);
    }
    Columns c;
    c.places = places;
    c.adjacent = sourceWidth > 1;
    const std::size_t n = found.size();
    c.first.resize(n);
    c.second.resize(n);
    c.toFirst.resize(3 * n);
    c.toSecond.resize(3 * n);
    for (std::size_t j = 0; j < n; ++j) {
        const BilinearNeighbours& f = found[j];
        c.first[j] = 3 * f.first;
        c.second[j] = 3 * f.second;
        const auto toSecond = std::uint16_t(std::ldexp(f.fraction, places));
        for (std::size_t k = 0; k < 3; ++k) {
            c.toSecond[3 * j + k] = toSecond;
            c.toFirst[3 * j + k] = std::uint16_t((1u << places) - toSecond);
        }
        c.readsSecond = c.readsSecond || toSecond != 0;
        if (f.first + 2 < sourceWidth)
            c.pairWords = j + 1;
        if (f.second < sourceWidth - 1)
            c.wholeWords = j + 1;
    }
    return c;
}

// Each output row's two source rows and their whole-number weights (in 2^places-ths).
struct Rows {
    int places = 0;
    std::vector<BilinearNeighbours> neighbours;
    std::vector<std::uint16_t> toSecond;
};

std::optional<Rows> rows_of(int sourceHeight, int height, int most) {
    const float step = float(sourceHeight) / float(height);
    Rows r;
    for (int i = 0; i < height; ++i) {
        r.neighbours.push_back(bilinear_neighbours(step * float(i), sourceHeight));
        const int k = binary_places(r.neighbours.back().fraction, most);
        if (k < 0)
            return std::nullopt;
        r.places = std::max(r.places, k);
    }
    for (const BilinearNeighbours& n : r.neighbours)
        r.toSecond.push_back(std::uint16_t(std::ldexp(n.fraction, r.places)));
    return r;
}

// Both neighbours of every column at once, where the second is the pixel after the first: eight
// bytes read hold the two. Columns whose first neighbour is one of the row's last two pixels copy
// three bytes of each, as the block may end within eight bytes of them.
void gather_pairs(const std::uint8_t* s, const std::int32_t* offsets, std::size_t n, std::size_t pairWords,
                  std::uint8_t* first, std::uint8_t* second) {
    std::size_t j = 0;
    for (; j + 2 <= pairWords; j += 2, first += 6, second += 6) {
        std::uint64_t p0, p1;
        std::memcpy(&p0, s + offsets[j], 8);
        std::memcpy(&p1, s + offsets[j + 1], 8);
        const auto a0 = std::uint32_t(p0), b0 = std::uint32_t(p0 >> 24);
        const auto a1 = std::uint32_t(p1), b1 = std::uint32_t(p1 >> 24);
        std::memcpy(first, &a0, 4);
        std::memcpy(first + 3, &a1, 4);
        std::memcpy(second, &b0, 4);
        std::memcpy(second + 3, &b1, 4);
    }
    for (; j < n; ++j, first += 3, second += 3) {
        std::memcpy(first, s + offsets[j], 3);
        std::memcpy(second, s + offsets[j] + 3, 3);
    }
}

// AVX2 versions: resize up by 2 at 1000 x 750 7.3-8.5 ms against 8.6-9.6 at the baseline (at 20 MP
// writing the output bounds it; bench/README.md, "Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, weigh_pairs,
                           (const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
                            const std::uint16_t* __restrict wa, const std::uint16_t* __restrict wb,
                            std::uint16_t* __restrict out, std::size_t n),
                           (a, b, wa, wb, out, n)) {
    for (std::size_t t = 0; t < n; ++t)
        out[t] = std::uint16_t(wa[t] * a[t] + wb[t] * b[t]);
}

// The weights are scaled so that the sums are whole 256ths: the result is the high byte.
SCOPE_VECTOR_VERSIONS_AVX2(void, blend_rows,
                           (const std::uint16_t* __restrict h0, const std::uint16_t* __restrict h1,
                            std::uint16_t w0, std::uint16_t w1, std::uint8_t* __restrict out, std::size_t n),
                           (h0, h1, w0, w1, out, n)) {
    for (std::size_t t = 0; t < n; ++t)
        out[t] = std::uint8_t(std::uint16_t(w0 * h0[t] + w1 * h1[t]) >> 8);
}

// One thread's weighed source rows: the last two, since an output row reads two and the next one
// usually the same or the second of them again.
class WeighedRows {
public:
    WeighedRows(const PackedDib& src, const Columns& columns)
        : src_(src), columns_(columns), first_(3 * columns.first.size() + 1),
          second_(3 * columns.first.size() + 1) {}

    const std::uint16_t* get(int row, int keep) {
        for (Slot& s : slots_)
            if (s.row == row)
                return s.sums.data();
        Slot& slot = slots_[0].row == keep ? slots_[1] : slots_[0];
        const std::size_t bytes = 3 * columns_.first.size();
        slot.sums.resize(bytes);
        const std::uint8_t* s = src_.row(row);
        const Columns& c = columns_;
        const std::uint8_t* second = second_.data();
        if (!c.readsSecond) {
            gather_pixel_bytes(s, c.first.data(), c.first.size(), c.wholeWords, first_.data());
            second = first_.data(); // weighed by nothing
        } else if (c.adjacent) {
            gather_pairs(s, c.first.data(), c.first.size(), c.pairWords, first_.data(), second_.data());
        } else {
            gather_pixel_bytes(s, c.first.data(), c.first.size(), c.wholeWords, first_.data());
            gather_pixel_bytes(s, c.second.data(), c.second.size(), c.wholeWords, second_.data());
        }
        weigh_pairs(first_.data(), second, columns_.toFirst.data(), columns_.toSecond.data(),
                    slot.sums.data(), bytes);
        slot.row = row;
        return slot.sums.data();
    }

private:
    struct Slot {
        int row = -1;
        std::vector<std::uint16_t> sums;
    };
    const PackedDib& src_;
    const Columns& columns_;
    std::vector<std::uint8_t> first_, second_;
    std::array<Slot, 2> slots_;
};

} // namespace

bool bilinear_scale24_dyadic(const PackedDib& src, PackedDib& dst) {
    const std::optional<Columns> columns = columns_of(src.width(), dst.width());
    if (!columns)
        return false;
    const std::optional<Rows> rows = rows_of(src.height(), dst.height(), kMostPlaces - columns->places);
    if (!rows)
        return false;
    // Row weights in 2^(8 - places of columns)-ths: sums in 256ths.
    const int scale = kMostPlaces - columns->places - rows->places;
    const auto whole = std::uint16_t(1u << rows->places);
    const std::size_t bytes = 3 * std::size_t(dst.width());
    fill_rows_in_parts(dst, [&](int firstRow, int lastRow) {
        WeighedRows weighed(src, *columns);
        RowsFaultedAhead ahead(dst, lastRow);
        for (int i = firstRow; i < lastRow; ++i) {
            ahead.before(i);
            const BilinearNeighbours& n = rows->neighbours[std::size_t(i)];
            const std::uint16_t toSecond = rows->toSecond[std::size_t(i)];
            const std::uint16_t* h0 = weighed.get(n.first, n.second);
            // A row that does not reach its second neighbour does not read it.
            const std::uint16_t* h1 = toSecond ? weighed.get(n.second, n.first) : h0;
            blend_rows(h0, h1, std::uint16_t((whole - toSecond) << scale), std::uint16_t(toSecond << scale),
                       dst.row(i), bytes);
        }
    });
    return true;
}
