/*
 * Changes the tone of a packed image in place. Most operations first boil their parameters down to
 * a 256-entry lookup table, then run it over the pixel bytes of a 24-bit image or over the colour
 * table of a palette image, whose pixel indices then stay as they are. The automatic operations
 * get their low and high points from blue, green and red histograms through dib_percentiles and
 * build the table with dib_stretch. The helpers do not check depth or row layout themselves, so
 * each public image operation does that before it calls them.
 */
#include "processing/dib_tone.h"

#include "image/palette.h"
#include "processing/dib_support.h"

#include <algorithm>
#include <cmath>

using dibx::has_bits;

namespace {

using Lut = std::array<std::uint8_t, 256>;
using Histogram = std::array<std::int64_t, 256>;

// Takes a long long so that a large intermediate result is cut to 0 or 255 instead of wrapping
// first.
std::uint8_t clamp_byte(long long v) {
    return std::uint8_t(std::clamp<long long>(v, 0, 255));
}

// has_bits includes rows_fit, so after this test callers may walk the rows as well as rely on the
// depth.
bool is_tone_image(const PackedDib& image) {
    return has_bits(image, {1, 4, 8, 24});
}

// Bounded by the entries that really lie inside the block, not by what the depth would allow. The
// reserved byte of each entry is kept.
void apply_to_table(PackedDib& image, const Lut& lut) {
    RGBQUAD* table = image.colorTable();
    for (std::uint32_t i = 0; i < dibx::table_entries(image); ++i) {
        table[i].rgbBlue = lut[table[i].rgbBlue];
        table[i].rgbGreen = lut[table[i].rgbGreen];
        table[i].rgbRed = lut[table[i].rgbRed];
    }
}

// Every pixel byte of a 24-bit image; the row padding is left alone.
void apply_to_bytes(PackedDib& image, const Lut& lut) {
    const std::size_t bytes = std::size_t(image.width()) * 3;
    // A row belongs to one chunk only, so threads never write the same bytes and need no locking.
    dibx::parallel_for(image.height(), [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y) {
            std::uint8_t* p = image.row(int(y));
            for (std::size_t i = 0; i < bytes; ++i)
                p[i] = lut[p[i]];
        }
    });
}

// Per-channel tables (blue, green, red) on every 24-bit pixel.
void apply_to_channels(PackedDib& image, const Lut& blue, const Lut& green, const Lut& red) {
    const int w = image.width();
    dibx::parallel_for(image.height(), [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y) {
            std::uint8_t* p = image.row(int(y));
            for (int x = 0; x < w; ++x, p += 3) {
                p[0] = blue[p[0]];
                p[1] = green[p[1]];
                p[2] = red[p[2]];
            }
        }
    });
}

// Every depth other than 24 is taken to be a palette image, so callers must have ruled out 16, 32
// and deeper images.
void apply_lut(PackedDib& image, const Lut& lut) {
    if (image.bitCount() == 24)
        apply_to_bytes(image, lut);
    else
        apply_to_table(image, lut);
}

// Keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
Lut low_bytes(const ToneTable& t) {
    Lut lut;
    for (int i = 0; i < 256; ++i)
        lut[i] = std::uint8_t(t[i] & 0xFF);
    return lut;
}

Lut stretch_lut(int low, int high) {
    Lut lut;
    for (int v = 0; v < 256; ++v)
        lut[v] = clamp_byte(dib_stretch(v, low, high));
    return lut;
}

// Histograms of blue, green and red over the colour-table entries, each entry counted once.
std::array<Histogram, 3> table_histograms(const PackedDib& image) {
    std::array<Histogram, 3> h{};
    const RGBQUAD* table = image.colorTable();
    for (std::uint32_t i = 0; i < dibx::table_entries(image); ++i) {
        ++h[0][table[i].rgbBlue];
        ++h[1][table[i].rgbGreen];
        ++h[2][table[i].rgbRed];
    }
    return h;
}

RGBQUAD entry_or_black(const PackedDib& image, int index) {
    return PaletteColourAt(image.colorTable(), dibx::table_entries(image), std::uint32_t(index));
}

// Histograms of blue, green and red over the pixels (palette pixels through their entry).
std::array<Histogram, 3> pixel_histograms(const PackedDib& image) {
    std::array<Histogram, 3> h{};
    const int w = image.width();
    const int bits = image.bitCount();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* p = image.row(y);
        if (bits == 24) {
            for (int x = 0; x < w; ++x, p += 3) {
                ++h[0][p[0]];
                ++h[1][p[1]];
                ++h[2][p[2]];
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const RGBQUAD e = entry_or_black(image, dibx::get_index(p, x, bits));
                ++h[0][e.rgbBlue];
                ++h[1][e.rgbGreen];
                ++h[2][e.rgbRed];
            }
        }
    }
    return h;
}

// Widened before the multiplication: 50000 x 50000 pixels would overflow an int.
std::int64_t pixel_count(const PackedDib& image) {
    return std::int64_t(image.width()) * image.height();
}

} // namespace

// The order of the tests keeps the division valid. With low == high only v == low gets past the
// first two, and with low > high every v is caught by one of them, so the divisor is positive. The
// division truncates: v = 125 between 50 and 200 gives 75 * 255 / 150 = 127.
int dib_stretch(int v, int low, int high) {
    if (v < low)
        return 0;
    if (v > high)
        return 255;
    if (high == low)
        return v; // no spread to stretch: the value stays
    return (v - low) * 255 / (high - low);
}

// low is the first bin whose running total exceeds lowThreshold, high the last bin whose total is
// still within highThreshold; 0 and 255 stand when no bin qualifies. With 10 pixels at 20, 80 at
// 100 and 10 at 200, thresholds 5 and 95 give low 20 and high 199. When all pixels share the value
// 128, low is 128 and high 127, so callers must expect crossed points.
void dib_percentiles(const Histogram& histogram, std::int64_t lowThreshold, std::int64_t highThreshold,
                     int& low, int& high) {
    std::array<std::int64_t, 256> cum{};
    std::int64_t sum = 0;
    for (int k = 0; k < 256; ++k)
        cum[k] = sum += histogram[k];
    low = 0;
    for (int k = 0; k < 256; ++k) {
        if (cum[k] > lowThreshold) {
            low = k;
            break;
        }
    }
    high = 255;
    for (int k = 255; k >= 0; --k) {
        if (cum[k] <= highThreshold) {
            high = k;
            break;
        }
    }
}

// Returns true on every path, also when the layout, depth or table size leaves the image
// untouched, so the result does not tell whether anything changed.
bool dib_apply_curves(PackedDib& image, const ToneTable& master, const ToneTable& red, const ToneTable& green,
                      const ToneTable& blue) {
    if (!dibx::rows_fit(image))
        return true;
    const Lut m = low_bytes(master), r = low_bytes(red), g = low_bytes(green), b = low_bytes(blue);
    const int bits = image.bitCount();
    // These depths take the master curve only; the channel curves are ignored.
    if (bits == 1 || bits == 4) {
        apply_to_table(image, m);
    } else if (bits == 8) {
        if (dibx::table_entries(image) != 256)
            return true;
        RGBQUAD* table = image.colorTable();
        const bool grey = std::all_of(table, table + 256, [](const RGBQUAD& e) {
            return e.rgbBlue == e.rgbGreen && e.rgbGreen == e.rgbRed;
        });
        // A grey table is rebuilt from the entry's position, without the channel curves. Otherwise
        // the master runs first and the channel curve on its result: if the master maps 100 to 120
        // and red maps 120 to 90, a red of 100 ends at 90. Both forms clear the reserved byte.
        for (int i = 0; i < 256; ++i) {
            RGBQUAD& e = table[i];
            if (grey)
                e = RGBQUAD{m[i], m[i], m[i], 0};
            else
                e = RGBQUAD{b[m[e.rgbBlue]], g[m[e.rgbGreen]], r[m[e.rgbRed]], 0};
        }
    } else if (bits == 24) {
        // Master before channels, the same order as in the colour-table case; swapping the two
        // passes would change the result.
        apply_to_bytes(image, m);
        apply_to_channels(image, b, g, r);
    }
    return true;
}

bool dib_range(PackedDib& image, int& low, int& high) {
    if (!is_tone_image(image))
        return false;
    // Equal bounds become a hard step, and the caller sees the raised high. With both at 100, high
    // becomes 101: values up to 100 go to 0, the rest to 255.
    if (low == high)
        high += 1;
    apply_lut(image, stretch_lut(low, high));
    return true;
}

// low and high are outputs only, and are set even when no stretch follows. A palette image is
// measured by its table entries, however many pixels use each.
bool dib_auto_range(PackedDib& image, int& low, int& high) {
    if (!is_tone_image(image))
        return false;
    const bool palette = image.bitCount() != 24;
    const auto hist = palette ? table_histograms(image) : pixel_histograms(image);
    const std::int64_t n = palette ? std::int64_t(dibx::table_entries(image)) : pixel_count(image);
    // Truncated half-percent tails. A 256-entry grey ramp gives thresholds 1 and 254, hence low 1
    // and high 253.
    const auto tLow = std::int64_t(double(n) * 0.5 / 100);
    const auto tHigh = std::int64_t(double(n) * 99.5 / 100);
    int lows[3], highs[3];
    for (int c = 0; c < 3; ++c)
        dib_percentiles(hist[c], tLow, tHigh, lows[c], highs[c]);
    // One range spanning all three channels gives one shared table, so equal channels stay equal
    // and greys stay grey.
    low = std::min({lows[0], lows[1], lows[2]});
    high = std::max({highs[0], highs[1], highs[2]});
    // Without a spread (a flat image) there is nothing to stretch; the image stays as it is.
    if (high > low)
        apply_lut(image, stretch_lut(low, high));
    return true;
}

bool dib_brightness(PackedDib& image, int amount) {
    if (!is_tone_image(image) || amount == 0)
        return true;
    // At 255 and above the brightening formula divides by zero or turns over; 254 brightens most.
    const int b = std::min(amount, 254);
    Lut lut;
    for (int i = 0; i < 256; ++i) {
        // Darkening scales by (255 + b) / 255: b = -51 takes 200 to 160. Brightening scales by 255
        // / (255 - b): b = 51 takes 100 to 125. Zero stays zero either way.
        long long v;
        if (b <= 0)
            v = i + (i * b) / 255;
        else
            v = i - (long long)std::trunc(i * (1.0 - 255.0 / (255.0 - b)));
        lut[i] = clamp_byte(v);
    }
    apply_lut(image, lut);
    return true;
}

bool dib_contrast(PackedDib& image, int amount) {
    if (!is_tone_image(image) || amount == 0)
        return true;
    Lut lut;
    // Distances from 128 grow or shrink by amount / 255: 51 moves 178 to 188, and -255 brings
    // every value to 128.
    for (int i = 0; i < 256; ++i)
        lut[i] = clamp_byte(i + (long long)amount * (i - 128) / 255);
    apply_lut(image, lut);
    return true;
}

// Returns false for a gamma of 1 as well, since nothing would change.
bool dib_gamma(PackedDib& image, double gamma) {
    if (std::fabs(gamma - 1.0) < 1e-8 || !is_tone_image(image) || std::isnan(gamma))
        return false;
    // Scales the curve so that 255 maps to itself. With gamma 2 the scale is 255, and 128 becomes
    // 16384 / 255 + 0.5, truncated to 64; exponents above 1 darken.
    const double scale = std::pow(255.0, gamma) / 255.0;
    Lut lut;
    for (int i = 0; i < 256; ++i) {
        const double v = std::pow(double(i), gamma) / scale + 0.5;
        // Extreme exponents can yield infinity over infinity or zero over zero. NaN passes through
        // clamp, and converting it to an integer is undefined, so it is caught first.
        lut[i] = std::isnan(v) ? 255 : std::uint8_t(std::trunc(std::clamp(v, 0.0, 255.0)));
    }
    apply_lut(image, lut);
    return true;
}

// a and b are fractions of the pixel count, such as 0.005, not percentages. Palette images are
// measured by pixels here, not by table entries.
bool dib_auto_contrast(PackedDib& image, double a, double b) {
    if (!is_tone_image(image))
        return false;
    const auto hist = pixel_histograms(image);
    const double n = double(pixel_count(image));
    const auto tLow = std::int64_t(n * a);
    const auto tHigh = std::int64_t(n * b);
    int lows[3], highs[3];
    for (int c = 0; c < 3; ++c)
        dib_percentiles(hist[c], tLow, tHigh, lows[c], highs[c]);
    const int low = std::min({lows[0], lows[1], lows[2]});
    const int high = std::max({highs[0], highs[1], highs[2]});
    // Equal or crossed points (a flat image): no contrast to stretch.
    if (high <= low)
        return false;
    const Lut lut = stretch_lut(low, high);
    if (image.bitCount() == 24) {
        apply_to_bytes(image, lut);
        return true;
    }
    const auto palette = dib_create_palette(image);
    if (!palette)
        return false;
    const int bits = image.bitCount();
    // The colour table stays as it is; each pixel moves to the entry nearest its stretched colour,
    // so the result is limited to colours already there. The loop is serial: nearest works with a
    // mutable cache, which threads sharing one palette would race on.
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            const RGBQUAD e = entry_or_black(image, dibx::get_index(p, x, bits));
            dibx::set_index(p, x, bits, palette->nearest(lut[e.rgbRed], lut[e.rgbGreen], lut[e.rgbBlue]));
        }
    }
    return true;
}

// Each channel gets its own range, so unlike dib_auto_range this can shift the colour balance.
bool dib_auto_level(PackedDib& image, double a, double b) {
    if (!is_tone_image(image))
        return false;
    const bool palette = image.bitCount() != 24;
    const auto hist = palette ? table_histograms(image) : pixel_histograms(image);
    const double n = palette ? double(dibx::table_entries(image)) : double(pixel_count(image));
    const auto tLow = std::int64_t(n * a);
    const auto tHigh = std::int64_t(n * b);
    std::array<Lut, 3> luts;
    for (int c = 0; c < 3; ++c) {
        int low, high;
        dib_percentiles(hist[c], tLow, tHigh, low, high);
        // A channel without spread keeps its values.
        if (high > low) {
            luts[c] = stretch_lut(low, high);
        } else {
            for (int v = 0; v < 256; ++v)
                luts[c][v] = std::uint8_t(v);
        }
    }
    if (!palette) {
        apply_to_channels(image, luts[0], luts[1], luts[2]);
        return true;
    }
    RGBQUAD* table = image.colorTable();
    for (std::uint32_t i = 0; i < dibx::table_entries(image); ++i) {
        table[i].rgbBlue = luts[0][table[i].rgbBlue];
        table[i].rgbGreen = luts[1][table[i].rgbGreen];
        table[i].rgbRed = luts[2][table[i].rgbRed];
    }
    return true;
}

bool dib_invert(PackedDib& image) {
    if (!dibx::rows_fit(image))
        return false;
    const int bits = image.bitCount();
    const int w = image.width();
    if (dibx::is_palette_bits(bits) || bits == 24) {
        Lut lut;
        for (int i = 0; i < 256; ++i)
            lut[i] = std::uint8_t(255 - i);
        apply_lut(image, lut);
        return true;
    }
    if (bits == 32) {
        dibx::parallel_for(image.height(), [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t y = first; y < last; ++y) {
                std::uint8_t* p = image.row(int(y));
                // The fourth byte of each pixel is left alone.
                for (int x = 0; x < w; ++x, p += 4) {
                    p[0] = std::uint8_t(255 - p[0]);
                    p[1] = std::uint8_t(255 - p[1]);
                    p[2] = std::uint8_t(255 - p[2]);
                }
            }
        });
        return true;
    }
    if (dib_is_deep_color(bits)) {
        // bits / 3 is the width of one channel, held in 16 bits: 36 bits would give a maximum of
        // 4095. Larger stored values are cut to the maximum first, or the subtraction would go
        // negative and wrap.
        const std::uint16_t max = std::uint16_t((1u << (bits / 3)) - 1);
        dibx::parallel_for(image.height(), [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t y = first; y < last; ++y) {
                auto* p = reinterpret_cast<std::uint16_t*>(image.row(int(y)));
                for (std::size_t i = 0; i < std::size_t(w) * 3; ++i)
                    p[i] = std::uint16_t(max - std::min(p[i], max));
            }
        });
        return true;
    }
    return false;
}
