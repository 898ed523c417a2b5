/*
 * Checks the conversions between packed bitmaps of different depths, the intake of bitmap blocks
 * built outside the program, the vertical flip, and the hand-over to QImage and the clipboard. A
 * test builds its input either with PackedDib::Create or as raw bytes: a 40-byte header, then
 * masks or a colour table, then rows padded to four bytes. It runs one conversion and compares
 * header fields and pixel bytes with values worked out by hand or, for palettes, with Qt's own BMP
 * reader. A refused input shows as an empty PackedDib, which tests false. Row order matters
 * throughout: row(0) is the bottom row of the picture and topRow(0) the top one.
 */
#include "image/dib_convert.h"
#include "image/pixel_limit.h"
#include "platform/clipboard_text.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Copies the whole block, header, colour table and rows, so a test can damage or shorten the copy
// while the PackedDib stays intact.
std::vector<std::uint8_t> blockOf(const PackedDib& dib) {
    return {dib.data(), dib.data() + dib.size()};
}

// Overwrites only the first 40 bytes, so masks, colour table and pixels stay as they were. The
// block must already be at least that long.
void setHeader(std::vector<std::uint8_t>& block, const BITMAPINFOHEADER& h) {
    std::memcpy(block.data(), &h, sizeof h);
}

// A BMP file of the block, as a file reader outside our code sees it.
QImage decodeWithQt(const PackedDib& dib) {
    // A BMP file is a 14-byte file header followed by the block itself. The fields not set below
    // stay zero.
    QByteArray file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    const std::uint32_t size = std::uint32_t(14 + dib.size());
    // The file counts the pixel offset from its own start, so the 14 bytes are added to the offset
    // inside the block. With 16 colours the rows start at 40 + 64 = 104 in the block and at 118 in
    // the file.
    const std::uint32_t offset = std::uint32_t(14 + dib_bits_offset(*dib.header()));
    std::memcpy(file.data() + 2, &size, 4);
    std::memcpy(file.data() + 10, &offset, 4);
    file.append(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
    return QImage::fromData(file, "BMP");
}

// The bit count covers three samples, each stored in 16 bits with its value in the low bits/3
// bits. The result is the sample shifted right by bits/3 - 8: at 36 bits 16 >> 4 is 1 and 15 >> 4
// is 0, at 30 bits 4 >> 2 is 1, at 42 bits 16383 >> 6 is 255.
TEST(ConvertDib48To24, SamplesMapToTheirTopEightBits) {
    struct Case {
        int bits;
        std::uint16_t sample;
        std::uint8_t expected;
    };
    for (const Case c : {Case{36, 4095, 255}, Case{36, 16, 1}, Case{36, 15, 0}, Case{48, 65535, 255},
                         Case{48, 256, 1}, Case{30, 1023, 255}, Case{30, 4, 1}, Case{42, 16383, 255}}) {
        SCOPED_TRACE(c.bits);
        // Five pixels of three samples make the 15 samples a row that the loops below run over.
        PackedDib deep = PackedDib::Create(5, 2, c.bits);
        ASSERT_TRUE(deep);
        // Bottom row: every sample the case's value; top row: zeros, so row order shows.
        for (int i = 0; i < 15; ++i)
            std::memcpy(deep.row(0) + 2 * i, &c.sample, 2);
        PackedDib out = ConvertDib48To24(deep);
        ASSERT_TRUE(out);
        EXPECT_EQ(out.bitCount(), 24);
        // 5 x 3 = 15 bytes are padded to 16, two rows take 32, and the 40-byte header brings the
        // block to 72.
        EXPECT_EQ(out.stride(), 16u);
        EXPECT_EQ(out.header()->biSizeImage, 32u);
        EXPECT_EQ(out.size(), 40u + 32u);
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(out.row(0)[i], c.expected);
            EXPECT_EQ(out.row(1)[i], 0);
        }
    }
}

// Depths of 24 bits and less are refused, as is an empty bitmap. The last case raises only the
// height in the header, so the block is one row short of what it claims.
TEST(ConvertDib48To24, RejectsOtherKindsAndDamagedBlocks) {
    EXPECT_FALSE(ConvertDib48To24(PackedDib{}));
    EXPECT_FALSE(ConvertDib48To24(PackedDib::Create(4, 4, 24)));
    EXPECT_FALSE(ConvertDib48To24(PackedDib::Create(4, 4, 16)));
    PackedDib deep = PackedDib::Create(4, 4, 48);
    deep.header()->biHeight = 5; // rows past the end of the block
    EXPECT_FALSE(ConvertDib48To24(deep));
}

// The block gives its rows from the top, and the result must hold them from the bottom without the
// fourth byte. Reading back through topRow proves that the rows were reordered and not just
// copied.
TEST(PrepareOutsideDib, TopDown32BitClipboardImageComesOutBottomUp24Bit) {
    const int w = 3, h = 4;
    std::vector<std::uint8_t> block(40 + std::size_t(w) * 4 * h);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = w;
    // A negative height marks rows stored from the top down; the result must report the positive
    // 4.
    hdr.biHeight = -h;
    hdr.biPlanes = 1;
    hdr.biBitCount = 32;
    setHeader(block, hdr);
    // Top-down: memory row y is picture row y from the top.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Three pixels of four bytes need no padding, so rows follow one another directly.
            // Blue depends on both coordinates, green on the row and red on the column: x 2, y 3
            // gives 32, 103, 202, so a swapped channel or a mirrored row shows.
            std::uint8_t* p = block.data() + 40 + (y * w + x) * 4;
            p[0] = std::uint8_t(10 * y + x);
            p[1] = std::uint8_t(100 + y);
            p[2] = std::uint8_t(200 + x);
            p[3] = 0x77;
        }
    PackedDib dib = PrepareOutsideDib(block.data(), block.size());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.bitCount(), 24);
    EXPECT_EQ(dib.height(), h);
    EXPECT_EQ(dib.width(), w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const std::uint8_t* p = dib.topRow(y) + 3 * x;
            EXPECT_EQ(p[0], 10 * y + x);
            EXPECT_EQ(p[1], 100 + y);
            EXPECT_EQ(p[2], 200 + x);
        }
}

// The undamaged block is accepted first, so each refusal after it comes from the one thing
// changed. Six 24-bit pixels take 18 bytes padded to 20, so the block is 40 + 5 x 20 = 140 bytes
// and 139 is too short; 39 bytes cannot even hold the header.
TEST(PrepareOutsideDib, DamagedBlocksGiveNothing) {
    PackedDib good = PackedDib::Create(6, 5, 24);
    std::vector<std::uint8_t> block = blockOf(good);
    EXPECT_TRUE(PrepareOutsideDib(block.data(), block.size()));
    EXPECT_FALSE(PrepareOutsideDib(block.data(), block.size() - 1));
    EXPECT_FALSE(PrepareOutsideDib(block.data(), 39));
    EXPECT_FALSE(PrepareOutsideDib(nullptr, 0));
    BITMAPINFOHEADER h = *good.header();
    h.biBitCount = 48; // deep colour is never drawable
    setHeader(block, h);
    EXPECT_FALSE(PrepareOutsideDib(block.data(), block.size()));
}

TEST(ConvertPaletteDibTo32, MatchesQtsReadingOfTheSameBitmap) {
    // The fixed seed gives the same colours and indices on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    struct Case {
        int bits;
        DWORD clrUsed;
    };
    // A biClrUsed of 0 stands for the full table of 256, 16 or 2 entries. The short tables check
    // that the rows are looked for right after the entries present: with 3 entries they start at
    // 40 + 12 = 52.
    for (const Case c : {Case{8, 0}, Case{8, 16}, Case{8, 3}, Case{4, 0}, Case{4, 5}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, biClrUsed " << c.clrUsed);
        const int w = 13, h = 7;
        const std::uint32_t colors = c.clrUsed ? c.clrUsed : (1u << c.bits);
        // Built by hand so that the colour table has exactly biClrUsed entries.
        const std::size_t stride = dib_stride(w, c.bits);
        // The vector starts out zeroed, which the |= for packed pixels below depends on.
        std::vector<std::uint8_t> block(40 + colors * 4 + stride * h);
        BITMAPINFOHEADER hdr{};
        hdr.biSize = 40;
        hdr.biWidth = w;
        hdr.biHeight = h;
        hdr.biPlanes = 1;
        hdr.biBitCount = WORD(c.bits);
        hdr.biClrUsed = c.clrUsed;
        setHeader(block, hdr);
        for (std::uint32_t i = 0; i < colors * 4; ++i)
            block[40 + i] = (i % 4 == 3) ? 0 : std::uint8_t(random());
        const std::size_t rows = 40 + colors * 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Kept below the table's size, so this test compares only indices that have a
                // colour; the next test covers those past the end.
                const unsigned index = random() % colors;
                std::uint8_t* row = block.data() + rows + y * stride;
                // At 4 bits the left pixel of a pair takes the high half of the byte, at 1 bit the
                // leftmost pixel the top bit: x 2 goes to row[0] shifted left by 5.
                if (c.bits == 8)
                    row[x] = std::uint8_t(index);
                else if (c.bits == 4)
                    row[x / 2] |= std::uint8_t(index << ((x & 1) ? 0 : 4));
                else
                    row[x / 8] |= std::uint8_t(index << (7 - (x & 7)));
            }
        PackedDib dib = PackedDib::FromBlock(block.data(), block.size());
        ASSERT_TRUE(dib);
        // If the rows were placed after a full table instead of the short one, the colours below
        // would be compared at wrong positions, so the test stops here.
        ASSERT_EQ(dib.bits(), dib.data() + 40 + colors * 4);
        const QImage reference = decodeWithQt(dib);
        ASSERT_FALSE(reference.isNull());
        PackedDib out = ConvertPaletteDibTo32(dib);
        ASSERT_TRUE(out);
        EXPECT_EQ(out.bitCount(), 32);
        EXPECT_EQ(out.colorCount(), 0u);
        EXPECT_EQ(out.header()->biSizeImage, std::uint32_t(w * 4 * h));
        EXPECT_EQ(out.size(), 40u + w * 4u * h);
        // The copy's memory row r is the picture's row r from the top.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows of four-byte pixels need no padding, so the position is plain arithmetic.
                // Memory is read directly because this conversion puts the top row first, and
                // QImage counts y from the top as well.
                const std::uint8_t* p = out.data() + 40 + (y * w + x) * 4;
                const QRgb q = reference.pixel(x, y);
                ASSERT_EQ(p[0], qBlue(q)) << x << "," << y;
                ASSERT_EQ(p[1], qGreen(q)) << x << "," << y;
                ASSERT_EQ(p[2], qRed(q)) << x << "," << y;
                ASSERT_EQ(p[3], 0);
            }
    }
}

TEST(ConvertPaletteDibTo32, IndexPastTheColourTableIsBlack) {
    const int w = 2, h = 1;
    // Header, two colour entries of four bytes, and one row of two pixels padded to four bytes:
    // the pixels start at 48.
    std::vector<std::uint8_t> block(40 + 2 * 4 + 4);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = 8;
    hdr.biClrUsed = 2;
    setHeader(block, hdr);
    block[40 + 4] = 9; // entry 1: blue 9
    block[48] = 1;
    block[49] = 200; // past the two entries
    PackedDib out = ConvertPaletteDibTo32(PackedDib::FromBlock(block.data(), block.size()));
    ASSERT_TRUE(out);
    EXPECT_EQ(out.data()[40], 9);
    // The second output pixel starts at 44. It must come out black instead of taking bytes from
    // beyond the table, which here would be the pixel data.
    EXPECT_EQ(out.data()[44], 0);
    EXPECT_EQ(out.data()[45], 0);
}

TEST(ConvertDib32To24, DropsTheFourthByteAndKeepsRows) {
    PackedDib src = PackedDib::Create(5, 2, 32);
    ASSERT_TRUE(src);
    // A value the conversion does not need itself, set to see that the header's resolution is
    // carried over.
    src.header()->biXPelsPerMeter = 300;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int b = 0; b < 4; ++b)
                src.row(y)[4 * x + b] = std::uint8_t(50 * y + 10 * x + b);
    PackedDib out = ConvertDib32To24(src);
    ASSERT_TRUE(out);
    EXPECT_EQ(out.bitCount(), 24);
    EXPECT_EQ(out.header()->biSizeImage, 32u);
    EXPECT_EQ(out.header()->biXPelsPerMeter, 300);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(out.row(y)[3 * x + b], 50 * y + 10 * x + b);
    // A bitmap that already has 24 bits is refused, not copied.
    EXPECT_FALSE(ConvertDib32To24(PackedDib::Create(5, 2, 24)));
}

// A version-4 header carries its masks inside, 40 bytes in; here red is the lowest byte.
TEST(ConvertDib32To24, ReadsMasksInsideALargerHeader) {
    constexpr DWORD kV4HeaderSize = 108;
    std::vector<std::uint8_t> block(kV4HeaderSize + 2 * 4);
    BITMAPINFOHEADER h{};
    h.biSize = kV4HeaderSize;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_BITFIELDS;
    std::memcpy(block.data(), &h, sizeof h);
    // Without masks blue would be the lowest byte. With these, 200, 100, 50 means red 200, green
    // 100, blue 50, and the 24-bit row holds it blue first as 50, 100, 200.
    const DWORD masks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    std::memcpy(block.data() + sizeof h, masks, sizeof masks);
    const std::uint8_t pixels[] = {200, 100, 50, 0, 10, 20, 30, 0};
    // The masks are part of the 108-byte header, so pixels follow it at once. Skipping another 12
    // bytes for masks would lead to 120, past the block's 116 bytes.
    std::memcpy(block.data() + kV4HeaderSize, pixels, sizeof pixels);
    PackedDib src = PackedDib::FromBlock(block.data(), block.size());
    ASSERT_TRUE(src);
    PackedDib out = ConvertDib32To24(src);
    ASSERT_TRUE(out);
    ASSERT_EQ(out.bitCount(), 24);
    const std::uint8_t want[] = {50, 100, 200, 30, 20, 10};
    EXPECT_EQ(std::memcmp(out.row(0), want, sizeof want), 0);
}

TEST(FlipDibVertically, ReversesRowsOfEveryPackedKind) {
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        PackedDib dib = PackedDib::Create(9, 5, bits);
        // Every row is filled with its own number, padding included, so row 0 goes from 1 to 5 and
        // the middle row keeps its 3.
        for (int y = 0; y < 5; ++y)
            std::memset(dib.row(y), y + 1, dib.stride());
        // The flip works in place, so the rows to compare with must be copied first.
        PackedDib before = dib.Clone();
        ASSERT_TRUE(FlipDibVertically(dib));
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(std::memcmp(dib.row(y), before.row(4 - y), dib.stride()), 0);
        // Only rows may move: a flip that reached into the colour table would change the colours.
        EXPECT_EQ(std::memcmp(dib.colorTable(), before.colorTable(), dib.colorCount() * 4), 0);
    }
    PackedDib none;
    EXPECT_FALSE(FlipDibVertically(none));
}

// A 4 x 2 run-length coded 8-bit image: bottom row 1,1,2,2; top row 3,3,3,3.
std::vector<std::uint8_t> rle8Block() {
    // Pairs of count and index: two of 1, two of 2, then 0, 0 ends the row; four of 3, then 0, 1
    // ends the picture. The data starts at 40 + 16 = 56, after the four colours, and the block is
    // 66 bytes long.
    const std::uint8_t data[] = {2, 1, 2, 2, 0, 0, 4, 3, 0, 1};
    std::vector<std::uint8_t> block(40 + 4 * 4 + sizeof data);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = 4;
    hdr.biHeight = 2;
    hdr.biPlanes = 1;
    hdr.biBitCount = 8;
    hdr.biCompression = BI_RLE8;
    hdr.biSizeImage = sizeof data;
    hdr.biClrUsed = 4;
    setHeader(block, hdr);
    const std::uint8_t table[16] = {0, 0, 0, 0, 10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
    std::memcpy(block.data() + 40, table, 16);
    std::memcpy(block.data() + 56, data, sizeof data);
    return block;
}

TEST(RenderDibTo24, DecodesRunLengthCoding) {
    const std::vector<std::uint8_t> block = rle8Block();
    PackedDib out = RenderDibTo24(block.data(), block.size());
    ASSERT_TRUE(out);
    EXPECT_EQ(out.bitCount(), 24);
    EXPECT_EQ(out.width(), 4);
    EXPECT_EQ(out.height(), 2);
    EXPECT_EQ(out.header()->biClrUsed, 0u);
    // Each index is replaced by its table entry, blue first: 1 gives 10, 20, 30 and 2 gives 40,
    // 50, 60. The rows of 12 bytes need no padding.
    const std::uint8_t bottom[12] = {10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60};
    const std::uint8_t top[12] = {70, 80, 90, 70, 80, 90, 70, 80, 90, 70, 80, 90};
    EXPECT_EQ(std::memcmp(out.row(0), bottom, 12), 0);
    EXPECT_EQ(std::memcmp(out.row(1), top, 12), 0);
    // PrepareOutsideDib redraws compressed images.
    PackedDib prepared = PrepareOutsideDib(block.data(), block.size());
    ASSERT_TRUE(prepared);
    EXPECT_EQ(std::memcmp(prepared.row(1), top, 12), 0);
}

TEST(RenderDibTo24, DecodesBitFieldsAndTopDownRows) {
    // 2 x 2, 16 bits 5-6-5, top-down: top row red, white; bottom row green, blue.
    std::vector<std::uint8_t> block(40 + 12 + 2 * 4);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = 2;
    hdr.biHeight = -2;
    hdr.biPlanes = 1;
    hdr.biBitCount = 16;
    hdr.biCompression = BI_BITFIELDS;
    setHeader(block, hdr);
    // With a 40-byte header the three masks follow it, which moves the pixels to 40 + 12 = 52. Two
    // 16-bit pixels fill a row's four bytes exactly.
    const std::uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(block.data() + 40, masks, 12);
    const std::uint16_t pixels[4] = {0xF800, 0xFFFF, 0x07E0, 0x001F};
    std::memcpy(block.data() + 52, pixels, 8);
    PackedDib out = RenderDibTo24(block.data(), block.size());
    ASSERT_TRUE(out);
    ASSERT_EQ(out.height(), 2);
    // Five- and six-bit fields come out at 8 bits, within what the scaling of full scale may lose.
    const std::uint8_t top[6] = {0, 0, 255, 255, 255, 255};
    const std::uint8_t bottom[6] = {0, 255, 0, 255, 0, 0};
    // Widening five bits by a plain shift turns 31 into 248, which is 7 short of 255; six bits
    // lose less, 63 becoming 252.
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(out.topRow(0)[i], top[i], 7) << i;
        EXPECT_NEAR(out.topRow(1)[i], bottom[i], 7) << i;
    }
}

TEST(RenderDibTo24, RejectsBlocksThatDoNotHoldTheirData) {
    std::vector<std::uint8_t> block = rle8Block();
    EXPECT_FALSE(RenderDibTo24(block.data(), block.size() - 1)); // run data past the end
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    // Each entry changes the good header in one respect, and the block's bytes and length stay the
    // same. Width and height of 1 << 20 would ask for 2^40 pixels, and 300 colours exceed the 256
    // that 8 bits can address.
    const struct {
        const char* name;
        void (*mutate)(BITMAPINFOHEADER&);
    } cases[] = {
        {"top-down RLE", [](BITMAPINFOHEADER& x) { x.biHeight = -2; }},
        {"no data size", [](BITMAPINFOHEADER& x) { x.biSizeImage = 0; }},
        {"RLE4 on 8 bits", [](BITMAPINFOHEADER& x) { x.biCompression = BI_RLE4; }},
        {"JPEG", [](BITMAPINFOHEADER& x) { x.biCompression = BI_JPEG; }},
        {"colour table too large", [](BITMAPINFOHEADER& x) { x.biClrUsed = 300; }},
        {"huge", [](BITMAPINFOHEADER& x) { x.biWidth = 1 << 20, x.biHeight = 1 << 20; }},
        // The 66-byte block of a fuzzer run that opened a window 16,580,355 pixels wide.
        {"far wider than its runs", [](BITMAPINFOHEADER& x) { x.biWidth = 16580355, x.biHeight = 1; }},
        {"header size", [](BITMAPINFOHEADER& x) { x.biSize = 64; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the good block and header, so changes do not add up. The
        // check alone and the drawing must both refuse it.
        std::vector<std::uint8_t> bad = block;
        BITMAPINFOHEADER m = h;
        c.mutate(m);
        setHeader(bad, m);
        EXPECT_FALSE(ValidateDrawableDib(bad.data(), bad.size()));
        EXPECT_FALSE(RenderDibTo24(bad.data(), bad.size()));
    }
}

// The bound is inclusive: 4 x 2 = 8 pixels fail at 7 and pass at 8. The limit outlasts the call
// that sets it, so the test sets it again at the end and does not leave 8 in force for tests that
// run later in the same process.
TEST(RenderDibTo24, KeepsToTheDecodedPixelBound) {
    const std::vector<std::uint8_t> block = rle8Block(); // 4 x 2 pixels
    SetDecodedPixelLimit(7);
    EXPECT_FALSE(PrepareOutsideDib(block.data(), block.size()));
    SetDecodedPixelLimit(8);
    EXPECT_TRUE(PrepareOutsideDib(block.data(), block.size()));
    SetDecodedPixelLimit(0);
}

// Only the top-left pixel is coloured, so an upside-down image would show red at 0, 1 instead. An
// 8-bit bitmap gives a null image.
TEST(PackedDibToQImage, ShowsThePictureUpright) {
    PackedDib dib = PackedDib::Create(3, 2, 24);
    dib.topRow(0)[2] = 255; // top-left red
    const QImage image = PackedDibToQImage(dib);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_TRUE(PackedDibToQImage(PackedDib::Create(3, 2, 8)).isNull());
}

// The line break and the non-ASCII letter must come back unchanged. Reading the clipboard needs a
// running QGuiApplication, which the test program has to create before this test.
TEST(CopyTextToClipboard, ReplacesTheClipboardText) {
    CopyTextToClipboard(QStringLiteral("Zeile 1\r\nÄrger"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Zeile 1\r\nÄrger"));
    CopyTextToClipboard(QString()); // a null text leaves the clipboard alone
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Zeile 1\r\nÄrger"));
}

} // namespace
