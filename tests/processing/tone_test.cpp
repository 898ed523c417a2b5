/*
 * Feeds small pictures of known levels through the tone routines and compares the levels that come
 * out. On 24-bit pictures the pixels change; on 8-bit ones the fixed tone maps and the curves
 * change the colour table, whereas auto contrast changes the indices. The automatic routines find
 * their end points from a running count of pixels per level, so their pictures hold a known number
 * of pixels at each level. Refusals of gamma and auto contrast are checked together with the rule
 * that the picture stays as it was.
 */
#include "image_helpers.h"
#include "processing/dib_tone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>

using namespace imgtest;

namespace {

// Maps each level to itself, so a test sees only the entries it changes.
ToneTable identity() {
    ToneTable t;
    std::iota(t.begin(), t.end(), 0);
    return t;
}

// 24-bit image of one row holding grey pixels of the given levels.
PackedDib grey_row24(std::initializer_list<int> levels) {
    PackedDib image = PackedDib::Create(int(levels.size()), 1, 24);
    int x = 0;
    for (int v : levels)
        set24(image, x++, 0, {v, v, v});
    return image;
}

std::vector<int> reds(const PackedDib& image) {
    std::vector<int> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(px24(image, x, 0).r);
    return out;
}

PackedDib grey_palette8(int entries) {
    PackedDib image = PackedDib::Create(4, 2, 8);
    image.header()->biClrUsed = DWORD(entries);
    return image;
}

} // namespace

TEST(ToneTables, LevelsMapAsTheFormulasSay) {
    struct Case {
        const char* name;
        std::function<bool(PackedDib&)> op;
        std::vector<int> in, out;
    };
    // The expected values leave 0 at 0 even for brightness +1000, so brightness scales instead of
    // adding. Contrast turns around 128, which stays. Gamma 2 gives 255 * (128 / 255)^2 = 64.25,
    // cut to 64, and gamma 0 sends even level 0 to 255.
    const std::vector<Case> cases = {
        {"brightness +100",
         [](PackedDib& i) { return dib_brightness(i, 100); },
         {100, 200, 0},
         {164, 255, 0}},
        {"brightness -150", [](PackedDib& i) { return dib_brightness(i, -150); }, {100, 255}, {42, 105}},
        {"brightness +1000", [](PackedDib& i) { return dib_brightness(i, 1000); }, {0, 1, 200}, {0, 255, 255}},
        {"contrast +100", [](PackedDib& i) { return dib_contrast(i, 100); }, {0, 128, 200}, {0, 128, 228}},
        {"contrast -100", [](PackedDib& i) { return dib_contrast(i, -100); }, {0, 255}, {50, 206}},
        {"gamma 2", [](PackedDib& i) { return dib_gamma(i, 2.0); }, {128, 0, 255}, {64, 0, 255}},
        {"gamma 0", [](PackedDib& i) { return dib_gamma(i, 0.0); }, {0, 17, 255}, {255, 255, 255}},
        {"invert", [](PackedDib& i) { return dib_invert(i); }, {0, 100, 255}, {255, 155, 0}},
        {"range 100..100",
         [](PackedDib& i) {
             // Both limits are passed by reference, and equal ones come back widened: hi becomes
             // 101, so 100 maps to 0 and 101 to 255.
             int lo = 100, hi = 100;
             return dib_range(i, lo, hi) && hi == 101;
         },
         {99, 100, 101, 150},
         {0, 0, 255, 255}},
        {"range 50..150",
         [](PackedDib& i) {
             // Level 100 lies halfway: (100 - 50) * 255 / (150 - 50) = 127.5, cut to 127.
             int lo = 50, hi = 150;
             return dib_range(i, lo, hi);
         },
         {40, 50, 100, 150, 151},
         {0, 0, 127, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedDib image = PackedDib::Create(int(c.in.size()), 1, 24);
        for (std::size_t i = 0; i < c.in.size(); ++i)
            set24(image, int(i), 0, {c.in[i], c.in[i], c.in[i]});
        ASSERT_TRUE(c.op(image));
        EXPECT_EQ(reds(image), c.out);
        // The palette form changes the colour table the same way and leaves the indices.
        PackedDib pal = PackedDib::Create(1, 1, 8);
        for (std::size_t i = 0; i < c.in.size(); ++i)
            pal.colorTable()[i] =
                RGBQUAD{std::uint8_t(c.in[i]), std::uint8_t(c.in[i]), std::uint8_t(c.in[i]), 0};
        ASSERT_TRUE(c.op(pal));
        for (std::size_t i = 0; i < c.out.size(); ++i)
            EXPECT_EQ(pal.colorTable()[i].rgbRed, c.out[i]);
    }
}

TEST(ToneGamma, OneIsRefusedAndTheImageStays) {
    PackedDib image = grey_row24({10, 20});
    EXPECT_FALSE(dib_gamma(image, 1.0));
    // A gamma this close to 1 counts as 1.
    EXPECT_FALSE(dib_gamma(image, 1.0 + 1e-9));
    EXPECT_EQ(reds(image), (std::vector<int>{10, 20}));
    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_FALSE(dib_gamma(grey16, 2.0));
}

TEST(ToneCurves, TwentyFourBitGoesThroughMasterThenChannel) {
    ToneTable master = identity(), red = identity(), green = identity(), blue = identity();
    // Red goes from 10 to 20 by the master and from 20 to 30 by its own table; the other order
    // would end at 20. Green stops at 20, and blue passes the master as 40 and then becomes 7.
    master[10] = 20;
    red[20] = 30;
    blue[40] = 7;
    PackedDib image = PackedDib::Create(1, 1, 24);
    set24(image, 0, 0, {10, 10, 40});
    EXPECT_TRUE(dib_apply_curves(image, master, red, green, blue));
    EXPECT_EQ(px24(image, 0, 0), (Rgb{30, 20, 7}));
}

TEST(ToneCurves, EightBitTables) {
    ToneTable master = identity(), red = identity(), green = identity(), blue = identity();
    for (int i = 0; i < 256; ++i)
        master[i] = 255 - i + 0x100; // only the low byte counts
    // Grey table: entries become the master value itself.
    PackedDib grey = PackedDib::Create(2, 2, 8);
    EXPECT_TRUE(dib_apply_curves(grey, master, red, green, blue));
    EXPECT_EQ(grey.colorTable()[0].rgbRed, 255);
    EXPECT_EQ(grey.colorTable()[255].rgbBlue, 0);
    // A shorter table is left alone, with success.
    PackedDib shortTable = grey_palette8(16);
    EXPECT_TRUE(dib_apply_curves(shortTable, master, red, green, blue));
    EXPECT_EQ(shortTable.colorTable()[0].rgbRed, 0);
    // A colour table goes through the master and then each channel table.
    PackedDib colour = PackedDib::Create(2, 2, 8);
    // One entry that is not grey moves the picture from the grey case to the colour case. The
    // members are blue 1, green 2 and red 3, so the master gives 254, 253 and 252, and red[252]
    // then turns 252 into 0.
    colour.colorTable()[3] = RGBQUAD{1, 2, 3, 9};
    red[252] = 0;
    EXPECT_TRUE(dib_apply_curves(colour, master, red, green, blue));
    EXPECT_EQ(colour.colorTable()[3].rgbBlue, 254);
    EXPECT_EQ(colour.colorTable()[3].rgbGreen, 253);
    EXPECT_EQ(colour.colorTable()[3].rgbRed, 0);
    EXPECT_EQ(colour.colorTable()[3].rgbReserved, 0);
}

TEST(ToneAuto, ContrastOfTwoLevelsFailsUntouched) {
    PackedDib image = PackedDib::Create(4, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Half of the 16 pixels are at 10 and half at 11. The low point is 10, and so is the
            // high point, the last level whose running count stays within 15, which leaves no span
            // to stretch.
            const int v = (x + y) % 2 ? 11 : 10;
            set24(image, x, y, {v, v, v});
        }
    const PackedDib before = image.Clone();
    EXPECT_FALSE(dib_auto_contrast(image, 0.001, 0.999));
    EXPECT_TRUE(same_pixels(image, before));
}

TEST(ToneAuto, ContrastStretchesBetweenPercentiles) {
    // 100 pixels: 1 at 0, 98 spread 50..147, 1 at 255. 1% cut off each end.
    PackedDib image = PackedDib::Create(100, 1, 24);
    for (int x = 0; x < 100; ++x) {
        const int v = x == 0 ? 0 : x == 99 ? 255 : 49 + x;
        set24(image, x, 0, {v, v, v});
    }
    EXPECT_TRUE(dib_auto_contrast(image, 0.01, 0.99));
    // low: first k with cum > 1 is 50; high: last k with cum <= 99 is 148..254 -> 254.
    EXPECT_EQ(px24(image, 0, 0).r, 0);
    EXPECT_EQ(px24(image, 1, 0).r, 0);
    // One step above the low point: 1 * 255 / 204 = 1.25, cut to 1.
    EXPECT_EQ(px24(image, 2, 0).r, (51 - 50) * 255 / (254 - 50));
    EXPECT_EQ(px24(image, 99, 0).r, 255);
}

TEST(ToneAuto, ContrastOnPaletteRemapsIndices) {
    PackedDib image = PackedDib::Create(4, 1, 8);
    // Pixels use entries 100 and 150; stretched they become 0 and 255: entries 0 and 255 of the grey table.
    for (int x = 0; x < 4; ++x)
        set8(image, x, 0, x < 2 ? 100 : 150);
    // The running count is 2 from level 100 and 4 from level 150. With 0.99 * 4 = 3.96 cut to 3,
    // the high point is 149, so 150 lies above it and maps to 255.
    EXPECT_TRUE(dib_auto_contrast(image, 0.0, 0.99));
    EXPECT_EQ(px8(image, 0, 0), 0);
    EXPECT_EQ(px8(image, 3, 0), 255);
    EXPECT_EQ(image.colorTable()[100].rgbRed, 100); // the table stays
}

TEST(ToneAuto, FlatImagesComeBackUnchanged) {
    PackedDib image = PackedDib::Create(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            set24(image, x, y, {100, 100, 100});
    const PackedDib before = image.Clone();
    int low = -1, high = -1;
    // A single level is a success without a change, unlike the two levels that auto contrast
    // refuses above.
    EXPECT_TRUE(dib_auto_range(image, low, high));
    EXPECT_TRUE(same_pixels(image, before));
    EXPECT_TRUE(dib_auto_level(image, 0.005, 0.995));
    EXPECT_TRUE(same_pixels(image, before));
}

TEST(ToneAuto, LevelStretchesEachChannelOnItsOwn) {
    PackedDib image = PackedDib::Create(2, 1, 24);
    set24(image, 0, 0, {10, 100, 0});
    set24(image, 1, 0, {20, 200, 255});
    EXPECT_TRUE(dib_auto_level(image, 0.0, 0.999));
    // Per channel: low is the smaller level, high the larger minus nothing (cum at high is 2 > 1.998 -> high
    // = smaller). With two pixels, T_high = 1: high = the smaller value's level, so the larger maps above
    // high to 255.
    EXPECT_EQ(px24(image, 1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(px24(image, 0, 0).r, 0);
}

TEST(ToneAuto, RangeReportsItsPoints) {
    PackedDib image = PackedDib::Create(200, 1, 24);
    // Levels 20 to 219 with one pixel each, so the running count at level L is L - 19: 2 at level
    // 21 and 199 at level 218.
    for (int x = 0; x < 200; ++x)
        set24(image, x, 0, {x + 20, x + 20, x + 20});
    int low = 0, high = 0;
    EXPECT_TRUE(dib_auto_range(image, low, high));
    // T_low = 1, T_high = 199: low is the level where cum first exceeds 1 (21), high the last with cum <= 199
    // (218).
    EXPECT_EQ(low, 21);
    EXPECT_EQ(high, 218);
    EXPECT_EQ(px24(image, 1, 0).r, 0);
    EXPECT_EQ(px24(image, 199, 0).r, 255);
}

TEST(ToneInvert, TwiceRestoresEverySupportedDepth) {
    for (int bits : {1, 4, 8, 24, 32, 30, 36, 42, 48}) {
        SCOPED_TRACE(bits);
        PackedDib image = PackedDib::Create(7, 3, bits);
        std::uint8_t* p = image.bits();
        // Fills the rows to their full stride, so the padding holds values that the comparison at
        // the end can check.
        for (std::size_t i = 0; i < image.stride() * 3; ++i)
            p[i] = std::uint8_t(i * 37);
        if (dib_is_deep_color(bits)) {
            for (int y = 0; y < 3; ++y) {
                auto* r = reinterpret_cast<std::uint16_t*>(image.row(y));
                // Seven pixels of three 16-bit samples each. A sample has bits / 3 valid bits, so
                // at 30 bits it is brought below 1024 before it is inverted.
                for (int i = 0; i < 21; ++i)
                    r[i] = std::uint16_t(r[i] % (1u << (bits / 3)));
            }
            auto* s = reinterpret_cast<std::uint16_t*>(image.row(0));
            // The two ends of the range must trade places. Inverting twice would not show this
            // alone, since doing nothing also restores the input.
            s[0] = std::uint16_t((1u << (bits / 3)) - 1);
            s[1] = 0;
        }
        const PackedDib before = image.Clone();
        ASSERT_TRUE(dib_invert(image));
        if (dib_is_deep_color(bits)) {
            const auto* s = reinterpret_cast<const std::uint16_t*>(image.row(0));
            EXPECT_EQ(s[0], 0);
            EXPECT_EQ(s[1], (1u << (bits / 3)) - 1);
        }
        ASSERT_TRUE(dib_invert(image));
        // Compares the whole block and not just the pixels, so a change outside them fails too.
        EXPECT_EQ(std::memcmp(image.data(), before.data(), image.size()), 0);
    }
    PackedDib grey16 = PackedDib::Create(3, 3, 16);
    EXPECT_FALSE(dib_invert(grey16));
}

TEST(ToneInvert, ThirtyTwoBitKeepsFourthByteAndPaddingStays) {
    PackedDib image = PackedDib::Create(1, 1, 32);
    image.row(0)[3] = 77;
    EXPECT_TRUE(dib_invert(image));
    EXPECT_EQ(image.row(0)[0], 255);
    EXPECT_EQ(image.row(0)[3], 77);
    // One 24-bit pixel takes 3 bytes and its row is padded to 4, so byte 3 is padding.
    PackedDib rgb = PackedDib::Create(1, 1, 24);
    EXPECT_TRUE(dib_invert(rgb));
    EXPECT_EQ(rgb.row(0)[3], 0); // padding byte untouched
}
