/*
 * Changes the colours of packed images, through the colour table where there is one and through
 * the pixel bytes otherwise. The model adjustment, highlights and shadows hand a small callback to
 * for_each_colour, which runs it over table entries or, in parallel, over 24-bit rows. Clearing or
 * keeping a channel walks the data directly, since these work on single bytes or samples. Only
 * extracting a channel from a 24-bit image builds a new block; the other operations edit in place.
 */
#include "processing/dib_colour.h"

#include "image/hue.h"
#include "processing/colour_space.h"
#include "processing/hls_adjust.h"
#include "processing/parallel_bands.h"

#include <algorithm>
#include <cmath>

namespace {

// Amounts may push a channel past either end: 250 + 20 gives 255 and 10 - 30 gives 0, where a
// plain cast would wrap round.
std::uint8_t clamp_byte(long long v) {
    return std::uint8_t(std::clamp<long long>(v, 0, 255));
}

// Calls fn(red, green, blue) on every colour-table entry (palette images) or pixel (24-bit).
template <typename Fn> bool for_each_colour(PackedDib& image, Fn fn) {
    // Palette images change through their table alone, so pixels sharing an index change together
    // and the cost does not grow with the picture.
    if (dibx::has_bits(image, {1, 4, 8})) {
        RGBQUAD* table = image.colorTable();
        for (std::uint32_t i = 0; i < dibx::table_entries(image); ++i)
            fn(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        return true;
    }
    if (!dibx::has_bits(image, {24}))
        return false;
    const int w = image.width();
    // Several threads may run fn at once on different rows. A callback must therefore write only
    // to the three references it is given and not to captured state.
    dibx::parallel_for(image.height(), [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y) {
            std::uint8_t* p = image.row(int(y));
            for (int x = 0; x < w; ++x, p += 3)
                fn(p[2], p[1], p[0]);
        }
    });
    return true;
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// Adds a single turn to a negative shift, so -30 becomes 330.
double hue_shift(double a) {
    return a < 0 ? a + 360 : a;
}

} // namespace

bool dib_color_adjust(PackedDib& image, int model, double a, double b, double c) {
    // Zero amounts count as success before the model or the depth is looked at, so true does not
    // prove that the image is of a supported kind.
    if (a == 0 && b == 0 && c == 0)
        return true;
    if (model < 0 || model > 3)
        return false;
    if (ColourModel(model) == ColourModel::Hls && dibx::has_bits(image, {24})) {
        // Whole images take the vectorised conversion; colour tables the per-colour one below.
        const HlsAdjustment amounts{hue_shift(a), 1 + b / 100, c / 100};
        const int w = image.width();
        dibx::parallel_bands(image.height(), 16, [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t y = first; y < last; ++y)
                hls_adjust_pixels(image.row(int(y)), std::size_t(w), amounts);
        });
        return true;
    }
    // The fraction is dropped towards zero, so 2.9 acts as 2 and -2.9 as -2. Only the Rgb and Cmyk
    // cases use these; the other models keep the fractions.
    const long long ia = (long long)std::trunc(a), ib = (long long)std::trunc(b),
                    ic = (long long)std::trunc(c);
    return for_each_colour(image, [&](std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
        switch (ColourModel(model)) {
        case ColourModel::Rgb:
            R = clamp_byte(R + ia), G = clamp_byte(G + ib), B = clamp_byte(B + ic);
            break;
        // The inks take light away, so the amounts are subtracted: a = 10 turns a red of 200 into
        // 190.
        case ColourModel::Cmyk:
            R = clamp_byte(R - ia), G = clamp_byte(G - ib), B = clamp_byte(B - ic);
            break;
        case ColourModel::Hsi: {
            const HsiValue v = rgb_to_hsi(R, G, B);
            // A negative amount scales the saturation and a positive one is added. From s = 0.4, b
            // = -50 gives 0.2 and b = 50 gives 0.9.
            const double s = clamp01(b < 0 ? v.s * (1 + b / 100) : v.s + b / 100);
            const RgbBytes out = hsi_to_rgb(v.h + hue_shift(a), s, clamp01(v.i + c / 100));
            R = out.r, G = out.g, B = out.b;
            break;
        }
        case ColourModel::Hls: {
            const HlsValue v = rgb_to_hls(R, G, B);
            // Lightness is scaled in both directions, unlike saturation, so a lightness of 0 stays
            // 0 whatever the amount.
            const double l = clamp01(v.l * (1 + b / 100));
            const double s = clamp01(c < 0 ? v.s * (1 + c / 100) : v.s + c / 100);
            const RgbBytes out = hls_to_rgb(v.h + hue_shift(a), l, s);
            R = out.r, G = out.g, B = out.b;
            break;
        }
        }
    });
}

// Acts on colours whose channel sum is above 510, a mean above 170: (170, 170, 170) stays and
// (171, 170, 170) changes. An unsupported depth is left unchanged without any report.
void dib_highlights(PackedDib& image, int amount) {
    if (amount == 0)
        return;
    for_each_colour(image, [amount](std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
        if (R + G + B > 510)
            R = clamp_byte(R + amount), G = clamp_byte(G + amount), B = clamp_byte(B + amount);
    });
}

// The dark counterpart takes sums up to 254: (85, 85, 84) changes and (85, 85, 85) does not.
void dib_shadows(PackedDib& image, int amount) {
    if (amount == 0)
        return;
    for_each_colour(image, [amount](std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
        if (R + G + B <= 254)
            R = clamp_byte(R + amount), G = clamp_byte(G + amount), B = clamp_byte(B + amount);
    });
}

// False means that all three amounts were zero. True says only that the passes were run, as their
// results are not reported.
bool dib_hms(PackedDib& image, int highlights, int middle, int shadows) {
    if (highlights == 0 && middle == 0 && shadows == 0)
        return false;
    dib_highlights(image, highlights);
    // The middle slider has no band of its own: it acts on the shadows, as the dialog always did.
    dib_shadows(image, middle);
    // Each pass tests the colours the previous one left. With middle = 10, (80, 80, 80) becomes
    // (90, 90, 90), whose sum of 270 is no longer a shadow, so this pass skips it.
    dib_shadows(image, shadows);
    return true;
}

bool dib_filter_color(PackedDib& image, int channel) {
    if (channel < 1 || channel > 3 || !dibx::rows_fit(image))
        return false;
    const int offset = 3 - channel; // red is the third byte or sample, blue the first
    const int bits = image.bitCount();
    const int w = image.width();
    if (dibx::is_palette_bits(bits)) {
        RGBQUAD* table = image.colorTable();
        // An RGBQUAD holds blue, green, red and a reserved byte in that order, so an offset of 0
        // to 2 never reaches the reserved one.
        for (std::uint32_t i = 0; i < dibx::table_entries(image); ++i)
            reinterpret_cast<std::uint8_t*>(&table[i])[offset] = 0;
        return true;
    }
    if (bits == 24 || bits == 32) {
        // The step is 3 or 4 bytes; the fourth byte of a 32-bit pixel is left as it is.
        const int step = bits / 8;
        for (int y = 0; y < image.height(); ++y) {
            std::uint8_t* p = image.row(y) + offset;
            for (int x = 0; x < w; ++x, p += step)
                *p = 0;
        }
        return true;
    }
    if (dib_is_deep_color(bits)) {
        for (int y = 0; y < image.height(); ++y) {
            // The cast comes before the addition, so the offset counts 16-bit samples, not bytes.
            auto* p = reinterpret_cast<std::uint16_t*>(image.row(y)) + offset;
            for (int x = 0; x < w; ++x, p += 3)
                *p = 0;
        }
        return true;
    }
    return false;
}

bool dib_extract_color(DibSlot slot, int channel) {
    if (!slot || channel < 1 || channel > 3 || !dibx::rows_fit(*slot))
        return false;
    PackedDib& image = *slot;
    const int offset = 3 - channel;
    if (dibx::is_palette_bits(image.bitCount())) {
        RGBQUAD* table = image.colorTable();
        for (std::uint32_t i = 0; i < dibx::table_entries(image); ++i) {
            auto* e = reinterpret_cast<std::uint8_t*>(&table[i]);
            for (int k = 0; k < 3; ++k)
                if (k != offset)
                    e[k] = 0;
        }
        return true;
    }
    if (image.bitCount() != 24)
        return false;
    PackedDib out = dibx::new_block_like(image, image.width(), image.height(), 8, 256);
    if (!out)
        return false;
    out.header()->biClrUsed = 0;
    RGBQUAD* table = out.colorTable();
    // Entry i holds level i in the kept channel alone. A red of 200 is stored as index 200, which
    // the table shows as (200, 0, 0).
    for (int i = 0; i < 256; ++i) {
        table[i] = RGBQUAD{0, 0, 0, 0};
        reinterpret_cast<std::uint8_t*>(&table[i])[offset] = std::uint8_t(i);
    }
    // The name image refers to *slot itself, so all pixels have to be read before the new block is
    // moved in.
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* s = image.row(y) + offset;
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < image.width(); ++x)
            d[x] = s[3 * x];
    }
    *slot = std::move(out);
    return true;
}

void HslColor::ComputeHsl() {
    // The flag makes repeated calls cheap, but a later change of red, green or blue goes unnoticed
    // until computed is cleared.
    if (computed)
        return;
    const int mx = std::max({red, green, blue});
    const int mn = std::min({red, green, blue});
    lightness = float(mx + mn) / 510.0f;
    // A grey has no spread, so it is handled apart; d would be zero and the divisions below would
    // fail.
    if (mx == mn) {
        hue = 0;
        saturation = 0;
    } else {
        // For (200, 100, 50), lightness is 250 / 510, about 0.49, and d is 150, so saturation is
        // 150 / 250 = 0.6. The red case then gives a hue of (1 - 0.667 + 6) * 60 = 380, brought
        // back to 20.
        const float d = float(mx - mn);
        saturation = lightness <= 0.5f ? d / float(mx + mn) : d / float(510 - mx - mn);
        const float rc = float(mx - red) / d, gc = float(mx - green) / d, bc = float(mx - blue) / d;
        // Later matches win: blue over green, green over red.
        if (red == mx)
            hue = (bc - gc + 6) * 60;
        if (green == mx)
            hue = (rc - bc + 2) * 60;
        if (blue == mx)
            hue = (gc - rc + 4) * 60;
        if (hue > 360)
            hue -= 360;
    }
    computed = true;
}

int HueToRgbChannel(float m1, float m2, float h) {
    return HueToRgbLevel(m1, m2, h);
}
