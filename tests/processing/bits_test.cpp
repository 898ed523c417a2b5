/*
 * Converts small images between bit depths with dib_convert_bits() and checks the pixels, colour
 * table and header fields that result. The image is replaced through the pointer passed in, so
 * each test reads the same variable before and after. Where colours are quantised, the checks
 * allow a tolerance or a threshold and look entries up by index, since neither the exact colour
 * nor its place in the table is fixed.
 */
#include "image_helpers.h"
#include "processing/dib_bits.h"

#include <gtest/gtest.h>

#include <set>

using namespace imgtest;

namespace {
// Collects the distinct table indices in use, unpacking them at the image's own depth, so it
// serves 1, 4 and 8 bits alike.
std::set<int> indices(const PackedDib& image) {
    std::set<int> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.insert(dibx::get_index(image.row(y), x, image.bitCount()));
    return out;
}
} // namespace

TEST(BitDepth, GreyEightToTwentyFour) {
    PackedDib image = PackedDib::Create(5, 3, 8);
    // No colour table is set here, yet index 77 must come out as grey 77.
    set8(image, 4, 2, 77);
    ASSERT_TRUE(dib_convert_bits(&image, 24));
    EXPECT_EQ(image.bitCount(), 24);
    EXPECT_EQ(image.header()->biClrUsed, 0u);
    EXPECT_EQ(px24(image, 4, 2), (Rgb{77, 77, 77}));
    // An image already at the wanted depth returns false, as does the refused step from 16 to 8
    // bits below.
    EXPECT_FALSE(dib_convert_bits(&image, 24));
    PackedDib grey = PackedDib::Create(5, 3, 8);
    EXPECT_FALSE(dib_convert_bits(&grey, 8));
    PackedDib grey16 = PackedDib::Create(5, 3, 16);
    EXPECT_FALSE(dib_convert_bits(&grey16, 8));
    EXPECT_EQ(grey16.bitCount(), 16);
}

TEST(BitDepth, QuantisedTablesHaveTheirFullSize) {
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        PackedDib image = flat24(64, 64, 10, 150, 220);
        ASSERT_TRUE(dib_convert_bits(&image, bits));
        EXPECT_EQ(image.bitCount(), bits);
        // The table has 2, 16 or 256 entries even though one colour would do.
        EXPECT_EQ(image.header()->biClrUsed, 1u << bits);
        EXPECT_EQ(image.header()->biClrImportant, 0u);
        // One colour: every pixel maps to one entry, and that entry is the colour.
        const std::set<int> used = indices(image);
        ASSERT_EQ(used.size(), 1u);
        const RGBQUAD e = image.colorTable()[*used.begin()];
        // At 1 bit the tolerance of 255 accepts any red; at 4 and 8 bits it must be within 2.
        EXPECT_NEAR(e.rgbRed, 10, bits == 1 ? 255 : 2);
        if (bits == 8) {
            EXPECT_NEAR(e.rgbGreen, 150, 2);
            EXPECT_NEAR(e.rgbBlue, 220, 2);
        }
    }
}

TEST(BitDepth, TwoColoursSplitIntoTwoEntries) {
    PackedDib image = PackedDib::Create(40, 40, 24);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            set24(image, x, y, x < 20 ? Rgb{250, 240, 230} : Rgb{5, 10, 20});
    ASSERT_TRUE(dib_convert_bits(&image, 1));
    // Packed most significant bit first: pixels 0 and 39 of a row sit in bits 7 of byte 0 and 0 of byte 4.
    const int left = dibx::get_index(image.row(0), 0, 1), right = dibx::get_index(image.row(0), 39, 1);
    // Either colour may get entry 0, so the sides are told apart by their red level.
    EXPECT_NE(left, right);
    EXPECT_GT(image.colorTable()[left].rgbRed, 128);
    EXPECT_LT(image.colorTable()[right].rgbRed, 128);
    EXPECT_EQ((image.row(0)[0] >> 7) & 1, left);
}

// Far fewer pixels than table entries, in widths whose 24-bit rows all need padding bytes.
TEST(BitDepth, TinyAndOddImagesQuantise) {
    for (int w : {1, 2, 3, 7}) {
        SCOPED_TRACE(w);
        PackedDib image = random_image(w, 1, 24, std::uint32_t(w));
        ASSERT_TRUE(dib_convert_bits(&image, 8));
        EXPECT_EQ(image.header()->biClrUsed, 256u);
    }
}

TEST(BitDepth, PaletteToPaletteGoesThroughColour) {
    PackedDib image = PackedDib::Create(32, 32, 4);
    // RGBQUAD lists blue, green, red, so this entry is pure red.
    image.colorTable()[1] = RGBQUAD{0, 0, 255, 0};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            dibx::set_index(image.row(y), x, 4, x < 16 ? 1 : 0);
    ASSERT_TRUE(dib_convert_bits(&image, 8));
    // Pixel 3 lies in the red half. Its index may have changed, so its colour is read through the
    // new table.
    const RGBQUAD e = image.colorTable()[image.row(5)[3]];
    EXPECT_GT(e.rgbRed, 200);
    EXPECT_LT(e.rgbBlue, 50);
}
