/*
 * Checks how 8-bit images are recognised as plain grey and how palette indices and colours are
 * looked up. The grey tests build ramps of a chosen length, then spoil single entries or the
 * order, because only a table that maps each index to its own level may pass.
 */
#include "image/grey_table.h"
#include "image/packed_dib.h"
#include "image/palette.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

PackedDib GreyRamp(std::uint32_t entries) {
    PackedDib dib = PackedDib::Create(4, 2, 8);
    dib.header()->biClrUsed = entries;
    // The pixel offset depends on the entry count, so the block is sized again from the changed
    // header: 300 entries need 40 + 1200 + 8 bytes.
    PackedDib sized = PackedDib::Allocate(dib_bits_offset(*dib.header()) + dib_image_size(*dib.header()));
    std::memcpy(sized.header(), dib.header(), sizeof(BITMAPINFOHEADER));
    // BYTE wraps past 255, so entry 299 holds grey 43, which no 8-bit pixel can select.
    for (std::uint32_t i = 0; i < entries; ++i)
        sized.colorTable()[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    return sized;
}

TEST(GreyTable, EveryReachableIndexMustBeItsOwnGreyLevel) {
    EXPECT_TRUE(HasIdentityGreyTable(GreyRamp(256)));
    EXPECT_TRUE(HasIdentityGreyTable(GreyRamp(300))) << "entries past 256 cannot be reached";
    EXPECT_FALSE(HasIdentityGreyTable(GreyRamp(255))) << "index 255 would be black";

    PackedDib tinted = GreyRamp(256);
    tinted.colorTable()[77].rgbBlue = 78;
    EXPECT_FALSE(HasIdentityGreyTable(tinted));
    PackedDib reversed = GreyRamp(256);
    for (int i = 0; i < 256; ++i)
        reversed.colorTable()[i] = RGBQUAD{BYTE(255 - i), BYTE(255 - i), BYTE(255 - i), 0};
    EXPECT_FALSE(HasIdentityGreyTable(reversed)) << "grey, but not the identity";

    EXPECT_FALSE(HasIdentityGreyTable(PackedDib::Create(4, 2, 24)));
    EXPECT_FALSE(HasIdentityGreyTable(PackedDib()));
}

TEST(Palette, IndicesOfEachDepthAndColoursPastTheTable) {
    const std::uint8_t row[] = {0xB4, 0x7E};
    struct Case {
        int bits, x, index;
    };
    // The leftmost pixel sits in the highest bits: 0xB4 is 10110100, so pixel 5 at 1 bit is 1, and
    // pixel 3 at 4 bits is the low half of 0x7E.
    for (const Case& c : {Case{1, 0, 1}, Case{1, 1, 0}, Case{1, 5, 1}, Case{1, 15, 0}, Case{4, 0, 0xB},
                          Case{4, 1, 0x4}, Case{4, 3, 0xE}, Case{8, 1, 0x7E}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, pixel " << c.x);
        EXPECT_EQ(PaletteIndexAt(row, c.x, c.bits), c.index);
    }

    const RGBQUAD table[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    EXPECT_EQ(PaletteColourAt(table, 2, 1).rgbRed, 6);
    const RGBQUAD past = PaletteColourAt(table, 2, 2);
    EXPECT_EQ(past.rgbRed + past.rgbGreen + past.rgbBlue, 0);
}

} // namespace
