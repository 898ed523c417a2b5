/*
 * Runs grey-level and binary morphology on images in place and dispatches the numbered operations
 * of the morphology page. dib_morphology looks up a built-in kernel where the operation takes one,
 * then hands the image to the routine for its depth. Grey erosion and dilation read a copy of the
 * pixels while they write the image, and the gradient subtracts one result from the other. The
 * distance map and thinning first reduce the image to 0 and 255 through dib_threshold_percent, and
 * their later steps rely on those two values. For short colour tables, grey_morph and the
 * threshold translate through the palette, while the distance map and thinning refuse the image.
 */
#include "processing/morphology.h"
#include "processing/filter_support.h"
#include "processing/watershed.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// An 8-bit image whose colour table is shorter than 256 entries holds indices, not grey levels.
bool has_short_table(const PackedDib& image) {
    // A biClrUsed of 0 means a full table in the bitmap format, so it does not count as short.
    const DWORD used = image.header()->biClrUsed;
    return used >= 1 && used <= 255;
}

// The red component stands for the grey level. The unsigned comparison turns a negative index into
// a huge one, so both ends of the range give 0.
int red_of(const PackedDib& image, int index) {
    return std::uint32_t(index) < dibx::table_entries(image) ? image.colorTable()[index].rgbRed : 0;
}

// The lookup result is dereferenced unchecked, so pass only names that the built-in kernels are
// sure to include.
const KERNAL& named(const char16_t* name) {
    return *builtin_kernel_named(name);
}

const KERNAL* structuring_element(int e) {
    // The position in this list is the element number callers pass, so the order must stay, and
    // the bound below must follow the list's length.
    static const char16_t* names[] = {u"Square 2x2", u"Row 3x1",    u"Colomn 1x3",  u"Cross 3x3",
                                      u"Circle 5x5", u"Circle 7x7", u"Circle 11x11"};
    if (e < 0 || e > 6)
        return nullptr;
    return &named(names[e]);
}

// Picks one of three kernels by size number: 0 is the 3-wide one, 1 the 5-wide, 2 the 7-wide. Any
// other number gives null, which callers turn into a failure.
const KERNAL* sized(int s, const char16_t* n3, const char16_t* n5, const char16_t* n7) {
    if (s < 0 || s > 2)
        return nullptr;
    const char16_t* names[] = {n3, n5, n7};
    return &named(names[s]);
}

// Grey level of each pixel and, for short tables, the way back from a grey level to an index.
struct GreyAccess {
    // Held by reference, so the image must outlive this object. Its colour table is read on each
    // lookup, but pixels may be overwritten meanwhile.
    const PackedDib& image;
    bool shortTable;
    std::optional<dibx::Palette> palette;

    explicit GreyAccess(const PackedDib& img) : image(img), shortTable(has_short_table(img)) {
        if (shortTable)
            palette = dib_create_palette(img);
    }
    // False only when a short table needs a palette and none could be made; store() dereferences
    // the palette, so check this first.
    bool ok() const { return !shortTable || palette.has_value(); }
    int grey(std::uint8_t byte) const { return shortTable ? red_of(image, byte) : byte; }
    std::uint8_t store(int grey) const {
        return shortTable ? std::uint8_t(palette->nearest(grey, grey, grey)) : std::uint8_t(grey);
    }
};

// One body serves both operations: dilation takes the maximum of sample plus weight over the
// mirrored taps, erosion the minimum of sample minus weight over the taps as given.
template <bool Dilate>
bool grey_morph(PackedDib& image, std::span<const KernelTap> taps, std::span<const std::int32_t> weights) {
    if (dibx::filter_bpp(image) != 1 || taps.size() != weights.size())
        return false;
    std::vector<std::uint8_t> scratch = dibx::copy_pixels(image);
    const GreyAccess access(image);
    if (scratch.empty() || !access.ok())
        return false;
    const int w = image.width(), h = image.height();
    const std::size_t stride = image.stride();
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = image.row(y);
        for (int x = 0; x < w; ++x) {
            // -1 marks that no tap has landed inside the image yet; real values are 0 to 255.
            int best = -1;
            for (std::size_t i = 0; i < taps.size(); ++i) {
                const int sx = Dilate ? x - taps[i].x : x + taps[i].x;
                const int sy = Dilate ? y - taps[i].y : y + taps[i].y;
                if (sx < 0 || sx >= w || sy < 0 || sy >= h)
                    continue;
                const int sample = access.grey(scratch[std::size_t(sy) * stride + std::size_t(sx)]);
                const int wb = weights[i] & 0xFF;
                // Results wrap instead of saturating: dilating 250 with weight 10 gives 260 & 0xFF
                // = 4, and eroding 5 with weight 10 gives 251.
                const int v = (Dilate ? sample + wb : sample - wb) & 0xFF; // 8-bit arithmetic
                if (best < 0 || (Dilate ? v > best : v < best))
                    best = v;
            }
            // A pixel whose taps all fall outside the image keeps its old value.
            if (best >= 0)
                out[x] = access.store(best);
        }
    }
    return true;
}

// Crossings from background to object around a pixel in the order N, NW, W, SW, S, SE, E, NE.
int crossings(const std::uint8_t* snap, std::size_t stride, int x, int y, int h) {
    // Rows count from the top here but are stored bottom row first, hence h - 1 - yy. There is no
    // bounds check, so the pixel must lie at least one away from every edge.
    const auto object = [&](int xx, int yy) {
        return snap[std::size_t(h - 1 - yy) * stride + std::size_t(xx)] != 255 ? 1 : 0;
    };
    const int n[8] = {object(x, y - 1), object(x - 1, y - 1), object(x - 1, y), object(x - 1, y + 1),
                      object(x, y + 1), object(x + 1, y + 1), object(x + 1, y), object(x + 1, y - 1)};
    int a = 0;
    // The ring is closed by the modulo, so NE is followed by N. One crossing means the object
    // neighbours form a single run; 0 means that none or all eight are objects.
    for (int i = 0; i < 8; ++i)
        if (n[i] == 0 && n[(i + 1) % 8] == 1)
            ++a;
    return a;
}

} // namespace

bool dib_threshold_percent(PackedDib& image, int t) {
    if (dibx::filter_bpp(image) != 1)
        return false;
    const int w = image.width(), h = image.height();
    if (!has_short_table(image)) {
        // With t = 50 this is 127, so 127 becomes 0 and 128 becomes 255.
        const auto T = std::uint8_t(std::int64_t(t) * 255 / 100);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* p = image.row(y);
            for (int x = 0; x < w; ++x)
                p[x] = p[x] > T ? 255 : 0;
        }
        return true;
    }
    const auto palette = dib_create_palette(image);
    if (!palette)
        return false;
    // The darkest and brightest table entries supply the two output levels, since literal 0 and
    // 255 would be indices with no set brightness.
    int lo = 255, hi = 0;
    for (std::uint32_t i = 0; i < dibx::table_entries(image); ++i) {
        lo = std::min<int>(lo, image.colorTable()[i].rgbRed);
        hi = std::max<int>(hi, image.colorTable()[i].rgbRed);
    }
    const auto T = std::uint8_t(std::int64_t(t) * (hi - lo) / 100);
    const auto bright = std::uint8_t(palette->nearest(hi, hi, hi));
    const auto dark = std::uint8_t(palette->nearest(lo, lo, lo));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < w; ++x)
            p[x] = red_of(image, p[x]) > T ? bright : dark;
    }
    return true;
}

bool dib_distance_map(PackedDib& image, int t) {
    // Short tables hold indices whose order says nothing about brightness.
    if (dibx::filter_bpp(image) != 1 || has_short_table(image))
        return false;
    if (!dib_threshold_percent(image, t))
        return false;
    const int w = image.width(), h = image.height();
    // Distance assumed before the first and after the last pixel of a row. It keeps rows without
    // any background finite: for w = 100 it is 10, and the end pixels of such a row get 11.
    const int r0 = int(std::sqrt(double(w)));
    std::vector<std::int64_t> dist(std::size_t(w) * std::size_t(h));
    dibx::parallel_for(h, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y) {
            const std::uint8_t* p = image.row(int(y));
            std::int64_t* d = &dist[std::size_t(y) * std::size_t(w)];
            std::int64_t count = r0;
            // The left-to-right count restarts at 0 on each background pixel, giving the distance
            // to the nearest one on the left; the pass below takes the minimum with the right
            // side.
            for (int x = 0; x < w; ++x)
                d[x] = count = p[x] ? count + 1 : 0;
            count = r0;
            for (int x = w - 1; x >= 0; --x) {
                // Object pixels got at least 1 in the first pass, so a nonzero d[x] still tells
                // object from background.
                count = d[x] ? count + 1 : 0;
                d[x] = std::min(d[x], count);
            }
        }
    });
    // Combines the row distances down each column. The pixels are no longer read, only dist is, so
    // the image can take the result directly.
    dibx::parallel_for(w, [&](std::int64_t first, std::int64_t last) {
        std::vector<std::int64_t> D(static_cast<std::size_t>(h));
        for (std::int64_t x = first; x < last; ++x) {
            for (int j = 0; j < h; ++j) {
                const std::int64_t v = dist[std::size_t(j) * std::size_t(w) + std::size_t(x)];
                // Squared so that a row distance and a vertical offset add up to a squared
                // straight-line distance.
                D[std::size_t(j)] = v * v;
            }
            for (int j = 0; j < h; ++j) {
                std::uint8_t& out = image.row(j)[x];
                if (D[std::size_t(j)] == 0) {
                    out = 0;
                    continue;
                }
                std::int64_t best = D[std::size_t(j)];
                // Offsets beyond this cannot win, because k * k alone would exceed the starting
                // value: with 9 the search stops at 3 rows either way.
                const std::int64_t reach = std::int64_t(std::sqrt(double(best)));
                for (std::int64_t k = std::max<std::int64_t>(-reach, -j); k <= reach && j + k <= h - 1; ++k)
                    best = std::min(best, k * k + D[std::size_t(j + k)]);
                // Ten levels per whole pixel of distance, capped at 255: a squared distance of 8
                // has root 2.83, which truncates to 2 and stores 20. From 26 pixels on the result
                // is 255.
                out = std::uint8_t(std::min<std::int64_t>(255, 10 * std::int64_t(std::sqrt(double(best)))));
            }
        }
    });
    return true;
}

bool dib_grey_dilate(PackedDib& image, std::span<const KernelTap> taps,
                     std::span<const std::int32_t> weights) {
    return grey_morph<true>(image, taps, weights);
}

bool dib_grey_erode(PackedDib& image, std::span<const KernelTap> taps,
                    std::span<const std::int32_t> weights) {
    return grey_morph<false>(image, taps, weights);
}

bool dib_subtract_clamped(PackedDib& image, const PackedDib& other) {
    const int bpp = dibx::filter_bpp(image);
    if (!bpp || dibx::filter_bpp(other) != bpp || other.width() != image.width() ||
        other.height() != image.height())
        return false;
    // Counts only pixel bytes, so row padding stays untouched; in 24-bit images each channel is
    // subtracted separately.
    const std::size_t bytes = std::size_t(image.width()) * std::size_t(bpp);
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* a = image.row(y);
        const std::uint8_t* b = other.row(y);
        for (std::size_t i = 0; i < bytes; ++i)
            a[i] = a[i] > b[i] ? std::uint8_t(a[i] - b[i]) : 0;
    }
    return true;
}

// Dilation minus erosion, worked out on two clones. The image is replaced only at the end, so a
// failure leaves it as it was.
bool dib_morph_gradient(PackedDib& image, const KERNAL& kernel) {
    if (dibx::filter_bpp(image) != 1)
        return false;
    PackedDib copy = image.Clone();
    if (!copy)
        return false;
    PackedDib work = image.Clone();
    if (!work)
        return false;
    if (!dib_grey_dilate(work, kernel.taps, kernel.weights) ||
        !dib_grey_erode(copy, kernel.taps, kernel.weights) || !dib_subtract_clamped(work, copy))
        return false;
    image = std::move(work);
    return true;
}

bool dib_negate_bytes(PackedDib& image) {
    if (dibx::filter_bpp(image) != 1)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x)
            p[x] = std::uint8_t(255 - p[x]);
    }
    return true;
}

// Thins bright shapes to white lines on black. The negation makes bright pixels 0, which counts as
// object: with t = 50, a level of 200 becomes 55, falls below the threshold and is an object. The
// last negation turns the remaining objects white.
bool dib_thinning(PackedDib& image, int t) {
    if (dibx::filter_bpp(image) != 1 || has_short_table(image))
        return false;
    dib_negate_bytes(image);
    dib_threshold_percent(image, t);
    const int w = image.width(), h = image.height();
    const std::size_t stride = image.stride();
    std::vector<std::uint8_t> snap(dibx::pixel_block_size(image));
    bool deleted = true;
    while (deleted) {
        deleted = false;
        // Tests read this snapshot while deletions go to the image, so the outcome of a pass does
        // not depend on scan order.
        std::memcpy(snap.data(), image.bits(), snap.size());
        const auto object = [&](int x, int y) {
            return snap[std::size_t(h - 1 - y) * stride + std::size_t(x)] != 255 ? 1 : 0;
        };
        // The tests below also call crossings() one pixel up and one pixel left, which reads two
        // pixels away; hence the margin of 2. The outer two rows and columns are never thinned.
        for (int y = 2; y <= h - 3; ++y) {
            for (int x = 2; x <= w - 3; ++x) {
                if (!object(x, y))
                    continue;
                const int N = object(x, y - 1), E = object(x + 1, y), S = object(x, y + 1),
                          W = object(x - 1, y);
                const int B = N + E + S + W + object(x - 1, y - 1) + object(x + 1, y - 1) +
                              object(x - 1, y + 1) + object(x + 1, y + 1);
                // Fewer than 2 object neighbours means a line end or lone pixel, more than 6 an
                // interior one; more than one crossing means that deleting the pixel could split
                // the line.
                if (B < 2 || B > 6 || crossings(snap.data(), stride, x, y, h) != 1)
                    continue;
                // Keeps one side of lines two pixels thick, which would otherwise lose both in the
                // same pass. In a horizontal pair the lower pixel has N, E and W set and its upper
                // neighbour has one crossing, so it stays, while the upper pixel has no N and
                // goes.
                if (N * E * W != 0 && crossings(snap.data(), stride, x, y - 1, h) == 1)
                    continue;
                // The same for vertical pairs: the right pixel stays and the left one goes.
                if (N * W * S != 0 && crossings(snap.data(), stride, x - 1, y, h) == 1)
                    continue;
                image.topRow(y)[x] = 255;
                deleted = true;
            }
        }
    }
    dib_negate_bytes(image);
    return true;
}

// e selects the kernel of the flat operations, s the kernel size of top hat, well and gradient,
// and t is the threshold of the last three. Gradient, distance, thinning and watershed run only
// with b = 8.
bool dib_morphology(PackedDib& image, int b, int passes, int strength, int e, int s, int o, int t) {
    if (b != 8 && b != 24)
        return false;
    const bool eight = b == 8;
    switch (o) {
    case kMorphErode:
    case kMorphDilate:
    case kMorphOpen:
    case kMorphClose: {
        const KERNAL* k = structuring_element(e);
        if (!k)
            return false;
        switch (o) {
        case kMorphErode:
            return eight ? dib_erode8(image, k->taps, passes) : dib_erode24(image, k->taps, passes);
        case kMorphDilate:
            return eight ? dib_dilate8(image, k->taps, passes) : dib_dilate24(image, k->taps, passes);
        case kMorphOpen:
            return eight ? dib_open8(image, *k, passes) : dib_open24(image, *k, passes);
        // Only kMorphClose gets here, as the outer cases admit just four values.
        default:
            return eight ? dib_close8(image, *k, passes) : dib_close24(image, *k, passes);
        }
    }
    case kMorphTopHat:
    case kMorphWell: {
        const KERNAL* k = o == kMorphTopHat ? sized(s, u"tophat 3x3", u"tophat 5x5", u"tophat 7x7")
                                            : sized(s, u"well 3x3", u"well 5x5", u"well 7x7");
        return k && dib_convolve(image, *k, passes, strength);
    }
    case kMorphGradient: {
        const KERNAL* k = sized(s, u"Square 3x3", u"Square 5x5", u"Square 7x7");
        return k && eight && dib_morph_gradient(image, *k);
    }
    case kMorphDistance:
        return eight && dib_distance_map(image, t);
    case kMorphThinning:
        return eight && dib_thinning(image, t);
    case kMorphWatershed:
        return eight && dib_watershed(image, t);
    default:
        return false;
    }
}
