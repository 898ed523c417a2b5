/*
 * Pins down the memory layout of a packed DIB, which is a header, then colour masks or a colour
 * table, then rows padded to four bytes. The first tests check the stride and offset arithmetic on
 * its own, the next ones check that created and cloned images follow it. The last test damages the
 * header or claimed size of a valid block and expects Validate and FromBlock to agree on the
 * verdict.
 */
#include "image/packed_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(PackedDibLayout, StridesForWidthFive) {
    struct Case {
        int bits;
        std::size_t stride;
    };
    // Depths of 12, 30 and 36 are stored in wider pixels: five 12-bit pixels take 10 bytes as
    // 16-bit values, padded to 12, and five 30-bit pixels take 30 bytes as 48-bit values, padded
    // to 32.
    for (const Case c : {Case{1, 4}, Case{4, 4}, Case{8, 8}, Case{12, 12}, Case{16, 12}, Case{24, 16},
                         Case{30, 32}, Case{36, 32}, Case{48, 32}, Case{32, 20}}) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(dib_stride(5, dib_storage_bits(c.bits)), c.stride);
    }
}

TEST(PackedDibLayout, ColourTableOffsets) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 5;
    h.biHeight = 3;
    h.biBitCount = 8;
    EXPECT_EQ(dib_bits_offset(h), 40u + 1024u);
    h.biClrUsed = 16;
    EXPECT_EQ(dib_bits_offset(h), 40u + 64u);
    // A count of zero means the full table for depths up to 8 bits, at 4 bytes an entry, and no
    // table at 24 bits.
    h.biClrUsed = 0;
    h.biBitCount = 24;
    EXPECT_EQ(dib_bits_offset(h), 40u);
    h.biBitCount = 4;
    EXPECT_EQ(dib_bits_offset(h), 40u + 64u);
    h.biBitCount = 1;
    EXPECT_EQ(dib_bits_offset(h), 40u + 8u);
    // With BI_BITFIELDS, three 4-byte masks follow the 40-byte header.
    h.biBitCount = 32;
    h.biCompression = BI_BITFIELDS;
    EXPECT_EQ(dib_bits_offset(h), 52u);
}

TEST(PackedDibCreate, GreyImageHasGreyTableAndRightSize) {
    PackedDib dib = PackedDib::Create(5, 3, 8);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.size(), 40u + 1024u + 8u * 3u);
    EXPECT_EQ(dib.colorCount(), 256u);
    EXPECT_EQ(dib.colorTable()[77].rgbRed, 77);
    EXPECT_EQ(dib.colorTable()[77].rgbBlue, 77);
    EXPECT_EQ(dib.header()->biSizeImage, 24u);
    EXPECT_EQ(dib.bits(), dib.data() + 40 + 1024);
}

TEST(PackedDibCreate, RejectsBadSizes) {
    EXPECT_FALSE(PackedDib::Create(0, 3, 24));
    EXPECT_FALSE(PackedDib::Create(3, -1, 24));
    EXPECT_FALSE(PackedDib::Create(3, 3, 7));
    // 2^60 pixels of 6 bytes need about 6.9e18 bytes, which still fits in 64 bits, so a check for
    // wrapping alone would not catch this one.
    EXPECT_FALSE(PackedDib::Create(1 << 30, 1 << 30, 48)); // absurd size: empty, no crash
    // stride x height of these wraps past 2^64 to 28 bytes
    EXPECT_FALSE(PackedDib::Create(1831616211, 1678548883, 48));
}

TEST(PackedDibCreate, CloneCopiesWholeAllocation) {
    PackedDib dib = PackedDib::Create(7, 2, 48);
    ASSERT_TRUE(dib);
    // Marks a byte in the second row, so a clone that held only a fresh black image would fail the
    // comparison.
    dib.row(1)[3] = 0xAB;
    PackedDib copy = dib.Clone();
    ASSERT_EQ(copy.size(), dib.size());
    EXPECT_EQ(std::memcmp(copy.data(), dib.data(), dib.size()), 0);
    EXPECT_NE(copy.data(), dib.data());
}

struct ValidateCase {
    const char* name;
    void (*mutate)(BITMAPINFOHEADER&, std::size_t&);
    bool ok;
};

TEST(PackedDibValidate, OutsideHeadersAreChecked) {
    const ValidateCase cases[] = {
        {"good", [](BITMAPINFOHEADER&, std::size_t&) {}, true},
        {"top-down", [](BITMAPINFOHEADER& h, std::size_t&) { h.biHeight = -h.biHeight; }, true},
        {"truncated", [](BITMAPINFOHEADER&, std::size_t& n) { n -= 1; }, false},
        {"header only", [](BITMAPINFOHEADER&, std::size_t& n) { n = 40; }, false},
        {"tiny", [](BITMAPINFOHEADER&, std::size_t& n) { n = 39; }, false},
        {"zero width", [](BITMAPINFOHEADER& h, std::size_t&) { h.biWidth = 0; }, false},
        {"zero height", [](BITMAPINFOHEADER& h, std::size_t&) { h.biHeight = 0; }, false},
        {"huge width", [](BITMAPINFOHEADER& h, std::size_t&) { h.biWidth = 0x7FFFFFFF; }, false},
        {"bad bits", [](BITMAPINFOHEADER& h, std::size_t&) { h.biBitCount = 3; }, false},
        {"header size past end", [](BITMAPINFOHEADER& h, std::size_t&) { h.biSize = 100000; }, false},
        {"header size small", [](BITMAPINFOHEADER& h, std::size_t&) { h.biSize = 12; }, false},
        {"colour count", [](BITMAPINFOHEADER& h, std::size_t&) { h.biClrUsed = 257; }, false},
        {"rle", [](BITMAPINFOHEADER& h, std::size_t&) { h.biCompression = BI_RLE8; }, false},
        {"planes", [](BITMAPINFOHEADER& h, std::size_t&) { h.biPlanes = 2; }, false},
        {"bit fields after a plain header",
         [](BITMAPINFOHEADER& h, std::size_t&) {
             // The masks end at byte 52 and three rows of 20 bytes follow, so 112 bytes are needed
             // and the 1088-byte block is large enough.
             h.biBitCount = 32;
             h.biCompression = BI_BITFIELDS;
             h.biClrUsed = 0;
         },
         true},
        {"bit fields cut by an odd header size",
         [](BITMAPINFOHEADER& h, std::size_t&) {
             // The masks occupy bytes 40 to 51, so a header said to end at byte 50 would cut
             // through the last one.
             h.biSize = 50;
             h.biBitCount = 32;
             h.biCompression = BI_BITFIELDS;
             h.biClrUsed = 0;
         },
         false},
        {"size wrapping past 64 bits",
         [](BITMAPINFOHEADER& h, std::size_t&) {
             // The wrapped product of 28 bytes would seem to fit this block, so the size has to be
             // checked before it can wrap.
             h.biWidth = 1831616211;
             h.biHeight = 1678548883;
             h.biBitCount = 48;
             h.biClrUsed = 0;
         },
         false},
    };
    PackedDib dib = PackedDib::Create(5, 3, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one mutation cannot leak into the next. Changing
        // the size alters only the length that is claimed; the buffer keeps all its bytes.
        std::vector<std::uint8_t> block(dib.data(), dib.data() + dib.size());
        BITMAPINFOHEADER h;
        std::memcpy(&h, block.data(), sizeof h);
        std::size_t size = block.size();
        c.mutate(h, size);
        std::memcpy(block.data(), &h, sizeof h);
        std::string why;
        EXPECT_EQ(PackedDib::Validate(block.data(), size, &why), c.ok) << why;
        EXPECT_EQ(bool(PackedDib::FromBlock(block.data(), size)), c.ok);
    }
}

} // namespace
