/*
 * Measures luminance and reduces images to grey or to black and white. The histogram and the
 * threshold search share for_each_pixel_colour, which resolves palette indices into colours. Grey
 * scale rewrites the table of a palette image in place but turns a 24-bit image into a new 8-bit
 * block; the binary conversion builds a new 1-bit block. dib_best_threshold and dib_binary use the
 * same floating-point luminance, so a level from one fits the scale of the other.
 */
#include "processing/dib_grey.h"

#include "image/palette.h"

#include <algorithm>
#include <cstring>

namespace {

// The entry count goes along with the index because a table may be shorter than the depth allows:
// an 8-bit pixel can hold 200 while only 16 entries exist.
RGBQUAD entry_at(const PackedDib& image, int index) {
    return PaletteColourAt(image.colorTable(), dibx::table_entries(image), std::uint32_t(index));
}

// Calls fn(red, green, blue) for every pixel of a 1-, 4-, 8- or 24-bit image.
template <typename Fn> void for_each_pixel_colour(const PackedDib& image, Fn fn) {
    // The walk stays on the calling thread, which lets callbacks raise captured counters without
    // locking.
    const int bits = image.bitCount();
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* p = image.row(y);
        if (bits == 24) {
            for (int x = 0; x < w; ++x, p += 3)
                fn(p[2], p[1], p[0]);
        } else {
            for (int x = 0; x < w; ++x) {
                const RGBQUAD e = entry_at(image, dibx::get_index(p, x, bits));
                fn(e.rgbRed, e.rgbGreen, e.rgbBlue);
            }
        }
    }
}

bool binary_white(float luminance, int t, bool atLeast) {
    if (luminance > float(t))
        return true;
    if (luminance < float(t))
        return false;
    // Only a luminance equal to t gets here, and the level decides. At t = 128 a luminance of
    // exactly 128 is white with atLeast and black without it.
    return atLeast ? t >= 128 : t > 128;
}

} // namespace

bool dib_is_colour(const PackedDib* image) {
    if (!image || !dibx::rows_fit(*image))
        return false;
    // Without a table the answer is yes and no pixel is looked at, so a 24-bit picture holding
    // only greys still counts as colour.
    if (image->colorCount() == 0)
        return true;
    const RGBQUAD* table = image->colorTable();
    // All entries are tested, including those that no pixel uses.
    return !std::all_of(table, table + dibx::table_entries(*image),
                        [](const RGBQUAD& e) { return e.rgbBlue == e.rgbGreen && e.rgbGreen == e.rgbRed; });
}

bool dib_histogram(const PackedDib& image, Histogram256& counts, int kind) {
    // Clearing comes first, so the counts are zero, not stale, when the call fails or the kind is
    // unknown.
    counts.fill(0);
    if (!dibx::has_bits(image, {1, 4, 8, 24}))
        return false;
    if (kind < 1 || kind > 4)
        return true;
    for_each_pixel_colour(image, [&](int r, int g, int b) {
        switch (kind) {
        case kHistogramRed:
            ++counts[r];
            break;
        case kHistogramGreen:
            ++counts[g];
            break;
        case kHistogramBlue:
            ++counts[b];
            break;
        default:
            // The weights add up to 100, so white gives exactly 255 and the index stays within the
            // array.
            ++counts[luminance_int(r, g, b)];
        }
    });
    return true;
}

bool dib_gray_scale(DibSlot slot) {
    if (!slot || !dibx::rows_fit(*slot))
        return false;
    PackedDib& image = *slot;
    if (dibx::is_palette_bits(image.bitCount())) {
        RGBQUAD* table = image.colorTable();
        for (std::uint32_t i = 0; i < dibx::table_entries(image); ++i) {
            // (200, 100, 50) gives (6000 + 5900 + 550) / 100 = 124. The result is stored first
            // because the next line overwrites the channels it came from.
            const auto g = std::uint8_t(luminance_int(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
            table[i].rgbRed = table[i].rgbGreen = table[i].rgbBlue = g;
        }
        return true;
    }
    if (image.bitCount() != 24)
        return false;
    PackedDib out = dibx::new_block_like(image, image.width(), image.height(), 8, 256);
    if (!out)
        return false;
    // Zero stands for the full table of 256 entries at 8 bits.
    out.header()->biClrUsed = 0;
    // Entry i is grey level i, so a pixel's luminance can be stored directly as its index.
    for (int i = 0; i < 256; ++i)
        out.colorTable()[i] = RGBQUAD{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
    const int w = image.width();
    dibx::parallel_for(image.height(), [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y) {
            const std::uint8_t* s = image.row(int(y));
            std::uint8_t* d = out.row(int(y));
            for (int x = 0; x < w; ++x, s += 3)
                d[x] = std::uint8_t(luminance_int(s[2], s[1], s[0]));
        }
    });
    *slot = std::move(out);
    return true;
}

bool dib_binary(DibSlot slot, int t) {
    if (!slot || !dibx::has_bits(*slot, {1, 4, 8, 24}))
        return false;
    const PackedDib& image = *slot;
    PackedDib out = dibx::new_block_like(image, image.width(), image.height(), 1, 2);
    if (!out)
        return false;
    RGBQUAD* table = out.colorTable();
    const RGBQUAD black{0, 0, 0, 0}, white{255, 255, 255, 0};
    if (image.bitCount() == 1) {
        // The pixels stay; the two entries become black or white by their own luminance.
        for (std::uint32_t i = 0; i < 2; ++i) {
            // Both entries may land on the same side: luminances 30 and 80 with t = 100 give two
            // blacks, and the picture becomes uniform.
            const RGBQUAD e = entry_at(image, int(i));
            table[i] =
                binary_white(luminance_float(e.rgbRed, e.rgbGreen, e.rgbBlue), t, true) ? white : black;
        }
        // Width and depth are the same in both blocks, so the strides match and whole rows can be
        // copied.
        const std::size_t stride = image.stride();
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(out.row(y), image.row(y), stride);
    } else {
        // Only white pixels are written below. The black ones depend on the new block starting
        // zeroed, so new_block_for_overwrite would not do here.
        table[0] = black;
        table[1] = white;
        const int bits = image.bitCount();
        for (int y = 0; y < image.height(); ++y) {
            const std::uint8_t* s = image.row(y);
            std::uint8_t* d = out.row(y);
            for (int x = 0; x < image.width(); ++x) {
                int r, g, b;
                if (bits == 24) {
                    b = s[3 * x], g = s[3 * x + 1], r = s[3 * x + 2];
                } else {
                    const RGBQUAD e = entry_at(image, dibx::get_index(s, x, bits));
                    r = e.rgbRed, g = e.rgbGreen, b = e.rgbBlue;
                }
                if (binary_white(luminance_float(r, g, b), t, false))
                    dibx::set_index(d, x, 1, 1);
            }
        }
    }
    *slot = std::move(out);
    return true;
}

// Finds the level that splits the pixels most evenly in two, a median of the luminance. An
// unsupported image gives 0, which is also a possible result.
int dib_best_threshold(const PackedDib& image) {
    if (!dibx::has_bits(image, {1, 4, 8, 24}))
        return 0;
    std::array<std::int64_t, 256> hist{};
    for_each_pixel_colour(
        image, [&](int r, int g, int b) { ++hist[std::clamp(int(luminance_float(r, g, b)), 0, 255)]; });
    // The product is taken in 64 bits, as a large width times height could exceed an int.
    const std::int64_t half = std::int64_t(image.width()) * image.height() / 2;
    std::array<std::int64_t, 256> cum{};
    std::int64_t sum = 0;
    for (int k = 0; k < 256; ++k)
        cum[k] = sum += hist[k];
    for (int j = 1; j < 256; ++j) {
        // Picks the nearer of the two levels around the half. With half = 50, cum[j - 1] = 40 and
        // cum[j] = 70, the distances are 10 and 20, so j - 1 wins; a tie goes to j. If level 0
        // alone exceeds the half, the left side is negative and 0 is returned.
        if (cum[j] > half)
            return (half - cum[j - 1] < cum[j] - half) ? j - 1 : j;
    }
    return 255;
}
