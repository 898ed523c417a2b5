#include "platform/vector_versions.h"
#include "processing/filter_support.h"
#include "processing/morphology.h"
#include "processing/window_extreme.h"

#include <algorithm>

namespace {

struct MaxOp {
    static constexpr std::uint8_t identity = 0;
    static constexpr dibx::Extreme kind = dibx::Extreme::maximum;
    static std::uint8_t apply(std::uint8_t a, std::uint8_t b) { return std::max(a, b); }
    static void fold(std::uint8_t* acc, const std::uint8_t* src, std::size_t n) {
        dibx::max_into(acc, src, n);
    }
};
struct MinOp {
    static constexpr std::uint8_t identity = 255;
    static constexpr dibx::Extreme kind = dibx::Extreme::minimum;
    static std::uint8_t apply(std::uint8_t a, std::uint8_t b) { return std::min(a, b); }
    static void fold(std::uint8_t* acc, const std::uint8_t* src, std::size_t n) {
        dibx::min_into(acc, src, n);
    }
};

struct TapBounds {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

TapBounds bounds_of(std::span<const KernelTap> taps) {
    TapBounds b{taps[0].x, taps[0].x, taps[0].y, taps[0].y};
    for (const KernelTap& t : taps) {
        b.minX = std::min(b.minX, t.x), b.maxX = std::max(b.maxX, t.x);
        b.minY = std::min(b.minY, t.y), b.maxY = std::max(b.maxY, t.y);
    }
    return b;
}

// True when the taps fill their bounding rectangle, each position once: the fold then splits into
// a pass along the rows and one along the columns.
bool is_full_rectangle(std::span<const KernelTap> taps, const TapBounds& b) {
    const std::int64_t area = std::int64_t(b.maxX - b.minX + 1) * (b.maxY - b.minY + 1);
    if (area != std::int64_t(taps.size()))
        return false;
    std::vector<bool> seen(std::size_t(area), false);
    for (const KernelTap& t : taps) {
        const std::size_t i =
            std::size_t(t.y - b.minY) * std::size_t(b.maxX - b.minX + 1) + std::size_t(t.x - b.minX);
        if (seen[i])
            return false;
        seen[i] = true;
    }
    return true;
}

struct Geometry {
    int width, height, bpp;
    std::size_t stride;
};

// Folds `src` row `in` shifted by the columns xs (pixels) into `acc`, clipping at the row's ends.
template <typename Op>
void fold_row(std::uint8_t* __restrict acc, const std::uint8_t* __restrict in, const Geometry& g,
              std::span<const int> xs) {
    int minX = 0, maxX = 0;
    for (int x : xs)
        minX = std::min(minX, x), maxX = std::max(maxX, x);
    const int bpp = g.bpp;
    // Columns where every shift stays inside.
    const int k0 = std::clamp(-minX, 0, g.width), k1 = std::clamp(g.width - maxX, k0, g.width);
    for (int x : xs) {
        const std::uint8_t* s = in + std::ptrdiff_t(x) * bpp;
        const std::size_t b0 = std::size_t(k0) * std::size_t(bpp), b1 = std::size_t(k1) * std::size_t(bpp);
        if (b1 > b0)
            Op::fold(acc + b0, s + b0, b1 - b0);
        for (int k = 0; k < k0; ++k)
            if (k + x >= 0 && k + x < g.width)
                for (int c = 0; c < bpp; ++c)
                    acc[k * bpp + c] = Op::apply(acc[k * bpp + c], in[(k + x) * bpp + c]);
        for (int k = k1; k < g.width; ++k)
            if (k + x >= 0 && k + x < g.width)
                for (int c = 0; c < bpp; ++c)
                    acc[k * bpp + c] = Op::apply(acc[k * bpp + c], in[(k + x) * bpp + c]);
    }
}

// AVX2 version: erode and dilate 3 x 3 7.6-9.0 ms against 12.7-20.3 at the baseline (bench/README.md,
// "Vector levels").
// The folded values where they differ from the start value, the original bytes elsewhere.
SCOPE_VECTOR_VERSIONS_AVX2(void, select_changed,
                           (std::uint8_t* __restrict out, const std::uint8_t* __restrict acc,
                            const std::uint8_t* __restrict original, std::uint8_t identity, std::size_t n),
                           (out, acc, original, identity, n)) {
    for (std::size_t i = 0; i < n; ++i) {
        // Written as masks so that the loop is vectorised.
        const auto keep = std::uint8_t(-std::uint8_t(acc[i] == identity));
        out[i] = std::uint8_t((original[i] & keep) | (acc[i] & ~keep));
    }
}

template <typename Op>
void write_changed(std::uint8_t* out, const std::uint8_t* acc, const std::uint8_t* original, std::size_t n) {
    select_changed(out, acc, original, Op::identity, n);
}

// Output row j: the fold over the taps whose rows lie inside, written where it differs from the
// start value.
template <typename Op>
void general_row(const dibx::OriginalRows& rows, std::uint8_t* out, std::int64_t j, const Geometry& g,
                 const std::vector<std::pair<int, std::vector<int>>>& groups) {
    const std::size_t bytes = std::size_t(g.width) * std::size_t(g.bpp);
    thread_local std::vector<std::uint8_t> acc;
    acc.assign(bytes, Op::identity);
    for (const auto& [ty, xs] : groups) {
        const std::int64_t r = j + ty;
        if (r >= 0 && r < g.height)
            fold_row<Op>(acc.data(), rows.row(r), g, xs);
    }
    write_changed<Op>(out, acc.data(), rows.row(j), bytes);
}

// The fold down the rows of a full rectangle for output rows j .. j + count into downs[k], the rows
// r of the picture read through rowOf(r): the rows of a block whose windows lie inside the image
// share their common rows; windows clipped by the top or bottom fold their rows inside one row at a
// time.
template <typename Op, typename RowOf>
void fold_down(const RowOf& rowOf, std::uint8_t* const* downs, std::int64_t j, int count, const Geometry& g,
               const TapBounds& b) {
    const std::size_t bytes = std::size_t(g.width) * std::size_t(g.bpp);
    thread_local std::vector<const std::uint8_t*> sources;
    sources.clear();
    if (count > 1 && j + b.minY >= 0 && j + count - 1 + b.maxY < g.height) {
        for (std::int64_t r = j + b.minY; r <= j + count - 1 + b.maxY; ++r)
            sources.push_back(rowOf(r));
        dibx::extreme_down_block(Op::kind, sources.data(), std::size_t(b.maxY - b.minY + 1),
                                 std::size_t(count), downs, bytes);
        return;
    }
    for (int k = 0; k < count; ++k) {
        const std::int64_t r0 = std::max<std::int64_t>(0, j + k + b.minY);
        const std::int64_t r1 = std::min<std::int64_t>(g.height - 1, j + k + b.maxY);
        sources.clear();
        for (std::int64_t r = r0; r <= r1; ++r)
            sources.push_back(rowOf(r));
        if (sources.empty())
            std::fill(downs[k], downs[k] + bytes, Op::identity);
        else
            dibx::extreme_down(Op::kind, sources.data(), sources.size(), downs[k], bytes);
    }
}

// Full rectangles without the origin: a fold down the clipped rows into a row buffer, then along
// it with the column shifts. The row buffer has margins of the start value, as wide as the window
// reaches past either end, so that the columns near the ends fold in the same sweep as the others:
// the start value changes no minimum or maximum. The result is written where it differs from the
// start value (those that hold the origin go by rectangle_in_place).
template <typename Op>
void rectangle_rows(const dibx::OriginalRows& rows, std::uint8_t* const* outs, std::int64_t j, int count,
                    const Geometry& g, const TapBounds& b) {
    const std::size_t bpp = std::size_t(g.bpp);
    const std::size_t bytes = std::size_t(g.width) * bpp;
    const std::size_t before = std::size_t(std::max(0, -b.minX)) * bpp,
                      after = std::size_t(std::max(0, b.maxX)) * bpp;
    const std::size_t line = before + bytes + after;
    thread_local std::vector<std::uint8_t> down, across;
    down.resize(line * std::size_t(count));
    across.resize(bytes);
    std::uint8_t* downs[8];
    for (int k = 0; k < count; ++k) {
        std::uint8_t* padded = down.data() + std::size_t(k) * line;
        std::fill(padded, padded + before, Op::identity);
        std::fill(padded + before + bytes, padded + line, Op::identity);
        downs[k] = padded + before;
    }
    fold_down<Op>([&rows](std::int64_t r) { return rows.row(r); }, downs, j, count, g, b);
    for (int row = 0; row < count; ++row) {
        dibx::extreme_across(Op::kind, downs[row] + std::ptrdiff_t(b.minX) * std::ptrdiff_t(bpp),
                             std::size_t(b.maxX - b.minX + 1), bpp, across.data(), bytes);
        write_changed<Op>(outs[row], across.data(), rows.row(j + row), bytes);
    }
}

// A full rectangle's fold along one row into `out`: the columns whose window lies inside the row in
// one sweep, those near the ends (where the window is clipped) one by one.
template <typename Op>
void fold_along(const std::uint8_t* row, std::uint8_t* out, const Geometry& g, const TapBounds& b) {
    const int bpp = g.bpp;
    const int inFirst = std::min(g.width, std::max(0, -b.minX));
    const int inEnd = std::max(inFirst, g.width - std::max(0, b.maxX));
    if (inEnd > inFirst)
        dibx::extreme_across(Op::kind, row + std::ptrdiff_t(inFirst + b.minX) * bpp,
                             std::size_t(b.maxX - b.minX + 1), std::size_t(bpp),
                             out + std::ptrdiff_t(inFirst) * bpp,
                             std::size_t(inEnd - inFirst) * std::size_t(bpp));
    auto clipped = [&](int k) {
        for (int c = 0; c < bpp; ++c) {
            std::uint8_t v = Op::identity;
            for (int x = std::max(0, k + b.minX); x <= std::min(g.width - 1, k + b.maxX); ++x)
                v = Op::apply(v, row[x * bpp + c]);
            out[k * bpp + c] = v;
        }
    };
    for (int k = 0; k < inFirst; ++k)
        clipped(k);
    for (int k = inEnd; k < g.width; ++k)
        clipped(k);
}

// Full rectangles that hold the origin, straight into the picture: each row is folded along into a
// ring of the window's rows before its own output is written, and the ring is folded down into the
// picture's rows. Nothing waits in a buffer to be copied back, as the other in-place filters' rows
// do. Rows of the neighbouring bands come from their copies taken before the bands start.
template <typename Op>
void rectangle_in_place(std::uint8_t* bits, const Geometry& g, const TapBounds& b, int block) {
    const std::size_t bytes = std::size_t(g.width) * std::size_t(g.bpp);
    const std::size_t taps = std::size_t(b.maxY - b.minY + 1);
    const dibx::RowBands split = dibx::row_bands(g.height, g.stride);
    const std::int64_t bands = split.bands, size = split.size;
    std::vector<dibx::OriginalRows> originals;
    originals.reserve(std::size_t(bands));
    for (std::int64_t band = 0; band < bands; ++band) {
        const std::int64_t f = band * size, l = std::min<std::int64_t>(g.height, f + size);
        originals.emplace_back(bits, g.stride, f, std::max(f, l), b.minY);
        originals.back().save_edges(g.height, b.minY, b.maxY);
    }
    dibx::parallel_for(
        bands,
        [&](std::int64_t b0, std::int64_t b1) {
            // The rows of a block's windows: taps + block - 1 of them at most.
            const std::int64_t slots = std::int64_t(taps) + block;
            std::vector<std::uint8_t> ring(std::size_t(slots) * bytes);
            auto along = [&](std::int64_t r) { return ring.data() + std::size_t(r % slots) * bytes; };
            std::uint8_t* outs[8];
            for (std::int64_t band = b0; band < b1; ++band) {
                const std::int64_t f = band * size, l = std::min<std::int64_t>(g.height, f + size);
                const dibx::OriginalRows& rows = originals[std::size_t(band)];
                std::int64_t next = std::max<std::int64_t>(0, f + b.minY); // the next row to fold along
                for (std::int64_t j = f; j < l; j += block) {
                    const int count = int(std::min<std::int64_t>(block, l - j));
                    for (const std::int64_t last =
                             std::min<std::int64_t>(g.height - 1, j + count - 1 + b.maxY);
                         next <= last; ++next)
                        fold_along<Op>(rows.row(next), along(next), g, b);
                    for (int k = 0; k < count; ++k)
                        outs[k] = bits + std::size_t(j + k) * g.stride;
                    // Every window holds its own row, so no clipped window is empty.
                    fold_down<Op>(along, outs, j, count, g, b);
                }
            }
        },
        1);
}

template <typename Op>
bool flat_morphology(PackedDib& image, int bpp, std::span<const KernelTap> taps, int passes) {
    if (dibx::filter_bpp(image) != bpp)
        return false;
    if (passes <= 0 || taps.empty())
        return true;
    const TapBounds b = bounds_of(taps);
    const Geometry g{image.width(), image.height(), bpp, image.stride()};
    const bool rectangle = is_full_rectangle(taps, b);
    // The taps grouped by row, so that each source row is folded once with its column shifts.
    std::vector<std::pair<int, std::vector<int>>> groups;
    for (const KernelTap& t : taps) {
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const auto& grp) { return grp.first == t.y; });
        if (it == groups.end())
            groups.push_back({t.y, {t.x}});
        else
            it->second.push_back(t.x);
    }
    const std::size_t bytes = std::size_t(g.width) * std::size_t(bpp);
    // Full rectangles fold several output rows together down the rows.
    const int block =
        rectangle ? int(std::min<std::size_t>(8, dibx::extreme_block_rows(std::size_t(b.maxY - b.minY + 1))))
                  : 1;
    const bool holdsOrigin = b.minX <= 0 && b.maxX >= 0 && b.minY <= 0 && b.maxY >= 0;
    for (int pass = 0; pass < passes; ++pass) {
        if (rectangle && holdsOrigin) {
            rectangle_in_place<Op>(image.bits(), g, b, block);
            continue;
        }
        dibx::filter_row_blocks_in_place(
            image.bits(), g.stride, g.height, 0, g.height, std::min(0, b.minY), std::max(0, b.maxY), 0, bytes,
            block, [&](std::int64_t j, int count, const dibx::OriginalRows& rows, std::uint8_t* const* outs) {
                if (rectangle)
                    rectangle_rows<Op>(rows, outs, j, count, g, b);
                else
                    general_row<Op>(rows, outs[0], j, g, groups);
            });
    }
    return true;
}

} // namespace

bool dib_erode8(PackedDib& image, std::span<const KernelTap> taps, int passes) {
    return flat_morphology<MinOp>(image, 1, taps, passes);
}
bool dib_dilate8(PackedDib& image, std::span<const KernelTap> taps, int passes) {
    return flat_morphology<MaxOp>(image, 1, taps, passes);
}
bool dib_erode24(PackedDib& image, std::span<const KernelTap> taps, int passes) {
    return flat_morphology<MinOp>(image, 3, taps, passes);
}
bool dib_dilate24(PackedDib& image, std::span<const KernelTap> taps, int passes) {
    return flat_morphology<MaxOp>(image, 3, taps, passes);
}
bool dib_open8(PackedDib& image, const KERNAL& kernel, int passes) {
    return dib_erode8(image, kernel.taps, passes) && dib_dilate8(image, kernel.taps, passes);
}
bool dib_close8(PackedDib& image, const KERNAL& kernel, int passes) {
    return dib_dilate8(image, kernel.taps, passes) && dib_erode8(image, kernel.taps, passes);
}
bool dib_open24(PackedDib& image, const KERNAL& kernel, int passes) {
    return dib_erode24(image, kernel.taps, passes) && dib_dilate24(image, kernel.taps, passes);
}
bool dib_close24(PackedDib& image, const KERNAL& kernel, int passes) {
    return dib_dilate24(image, kernel.taps, passes) && dib_erode24(image, kernel.taps, passes);
}
