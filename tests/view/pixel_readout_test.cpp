/*
 * Checks the text for the pixel at a point: red, green, blue for 24-bit, 48-bit and 4-bit palette
 * pictures, and an empty string for a point outside or a 16-bit picture.
 */
#include "view/pixel_readout.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PixelReadout, TableOfPictureKinds) {
    PackedDib rgb = PackedDib::Create(4, 3, 24);
    std::uint8_t* p = rgb.topRow(1) + 2 * 3;
    p[0] = 10, p[1] = 20, p[2] = 30; // blue, green, red
    EXPECT_EQ(PixelReadout(rgb, {2, 1}), QStringLiteral("30, 20, 10"));
    EXPECT_EQ(PixelReadout(rgb, {4, 1}), QString()) << "outside";
    EXPECT_EQ(PixelReadout(rgb, {-1, 0}), QString());

    PackedDib deep = PackedDib::Create(2, 2, 48);
    const std::uint16_t bgr[3] = {1000, 2000, 65535};
    // A 48-bit pixel is three 16-bit samples, so byte 6 starts pixel 1; the readout keeps the full
    // 16-bit values.
    std::memcpy(deep.topRow(0) + 6, bgr, sizeof bgr);
    EXPECT_EQ(PixelReadout(deep, {1, 0}), QStringLiteral("65535, 2000, 1000"));

    PackedDib palette = PackedDib::Create(8, 1, 4);
    palette.colorTable()[5] = RGBQUAD{7, 8, 9, 0};
    palette.topRow(0)[1] = 0x05; // pixels 2 (high bits) and 3 (low bits)
    EXPECT_EQ(PixelReadout(palette, {3, 0}), QStringLiteral("9, 8, 7"));
    EXPECT_EQ(PixelReadout(palette, {2, 0}), PixelReadout(palette, {0, 0}));

    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_EQ(PixelReadout(grey16, {0, 0}), QString());
}
