/*
 * Checks writing and reading of TFT files by sending small pictures through WriteTftFile and
 * comparing what comes back, exactly for the plain and lossless variants and within a tolerance
 * for JPEG. LoadTftFile returns picture, variant, measurements and message, while ReadTftFile
 * returns the picture alone. Some tests instead examine the raw bytes with Qt or bzip2, so the
 * layout is pinned independently of the reader. Others damage good files at chosen offsets and
 * expect a refusal or a certain message. Within a test most writes reuse one path, so a file must
 * be examined before the next write replaces it.
 */
#include "files/tft_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <bzlib.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Hands the writer fixed bytes in place of real measurements. Both lists start empty, so a test
// that fills neither offers the writer nothing to store.
class FixedMeasurements : public TftMeasurementSource {
public:
    std::vector<std::uint8_t> layers;
    std::vector<std::uint8_t> calibration;
    std::vector<std::uint8_t> LayerSet() const override { return layers; }
    std::vector<std::uint8_t> CalibrationOnly() const override { return calibration; }
};

// A picture whose every pixel differs from its neighbours, with a non-trivial colour table.
PackedDib Pattern(int width, int height, int bits) {
    PackedDib d = PackedDib::Create(width, height, bits);
    for (std::uint32_t i = 0; i < d.colorCount(); ++i)
        d.colorTable()[i] = RGBQUAD{BYTE(i * 7), BYTE(255 - i), BYTE(i * 3), 0};
    // Runs over the stride rather than the width, so one loop serves every bit count and the
    // padding gets a pattern too: 13 pixels at 24 bits are 39 bytes, padded to 40.
    for (int y = 0; y < height; ++y)
        for (std::size_t x = 0; x < d.stride(); ++x)
            d.row(y)[x] = std::uint8_t(x * 31 + y * 17 + 5);
    return d;
}

// A ramp of 8 per column and 4 per row, gentle enough to survive lossy compression closely. Values
// are kept modulo 256: x 31, y 15 gives 308, stored as 52. The colour table stays as Create made
// it.
PackedDib GreyPattern(int width, int height) {
    PackedDib d = PackedDib::Create(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            d.row(y)[x] = std::uint8_t(8 * x + 4 * y);
    return d;
}

// Joins the colour table, four bytes an entry, and the full rows with their padding, so that one
// vector comparison covers everything a lossless round trip must keep.
std::vector<std::uint8_t> PixelsAndTable(const PackedDib& d) {
    const std::uint8_t* table = reinterpret_cast<const std::uint8_t*>(d.colorTable());
    std::vector<std::uint8_t> out(table, table + d.colorCount() * 4);
    for (int y = 0; y < d.height(); ++y)
        out.insert(out.end(), d.row(y), d.row(y) + d.stride());
    return out;
}

// Copies the bytes because the offsets used, such as 2 and 10, need not be aligned for a 32-bit
// read. The value is taken in host order, and the caller must make sure that four bytes exist at
// the offset.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// GoogleTest builds a fresh fixture for each test, so the directory is new and the measurements
// are empty at the start, but both carry over between the loop passes inside one test.
class TftTest : public ::testing::Test {
protected:
    fs::path Path(const char* name = "a.tft") const { return fs::path(dir.path().toStdString()) / name; }
    QTemporaryDir dir;
    FixedMeasurements measurements;
};

// Besides the two named variants, 5 is passed as the compress value; a file written with it must
// load as plain.
TEST_F(TftTest, PlainAndLosslessRoundTripEveryBitCount) {
    measurements.layers = {1, 2, 3, 4, 5, 6, 7};
    for (int variant : {int(kTftPlain), int(kTftLossless), 5}) {
        for (int bits : {1, 4, 8, 24}) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " bits " << bits);
            const PackedDib image = Pattern(13, 7, bits);
            ASSERT_TRUE(WriteTftFile(image, Path(), TftWriteOptions{.compress = variant}, &measurements));
            TftLoadResult loaded = LoadTftFile(Path(), false);
            ASSERT_TRUE(loaded.ok) << loaded.message;
            EXPECT_EQ(loaded.variant, variant == kTftLossless ? kTftLossless : kTftPlain);
            EXPECT_EQ(loaded.image.bitCount(), bits);
            EXPECT_EQ(PixelsAndTable(loaded.image), PixelsAndTable(image));
            EXPECT_EQ(loaded.measurements, measurements.layers);
            PackedDib only = ReadTftFile(Path());
            ASSERT_TRUE(only);
            EXPECT_EQ(PixelsAndTable(only), PixelsAndTable(image));
        }
    }
}

TEST_F(TftTest, PlainFileIsABitmapOthersCanRead) {
    struct Case {
        int bits;
        std::uint32_t offBits;
    };
    // The offsets are the 14-byte file header, the 40-byte info header and four bytes per colour:
    // 54 + 256 * 4 = 1078 for 8 bits, 54 + 16 * 4 = 118 for 4 bits, 54 + 2 * 4 = 62 for 1 bit.
    for (const Case c : {Case{24, 54}, Case{8, 1078}, Case{4, 118}, Case{1, 62}}) {
        SCOPED_TRACE(c.bits);
        const PackedDib image = Pattern(5, 3, c.bits);
        measurements.layers = {9, 9};
        ASSERT_TRUE(WriteTftFile(image, Path(), TftWriteOptions{.compress = kTftPlain}, &measurements));
        const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(Path());
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(U32(bytes, 10), c.offBits);
        const std::uint32_t bfSize = U32(bytes, 2);
        // The size field counts headers, table and pixels but not the measurements, which follow
        // directly after. At 24 bits a row of 15 bytes is padded to 16, so the field holds 54 + 48
        // = 102 and the file is 104 bytes long.
        EXPECT_EQ(bfSize, c.offBits + image.stride() * 3);
        ASSERT_EQ(bytes.size(), bfSize + 2u);
        EXPECT_EQ(bytes[bfSize], 9);
        QImage other;
        ASSERT_TRUE(other.loadFromData(bytes.data(), int(bfSize), "BMP"));
        if (c.bits == 24) {
            const std::uint8_t* top = image.topRow(0);
            // Samples lie in blue, green, red order, so bytes 3 to 5 are the second pixel, and
            // qRgb takes them in reverse. Qt counts from the top, hence topRow rather than row.
            EXPECT_EQ(other.pixel(1, 0), qRgb(top[5], top[4], top[3]));
        }
    }
}

TEST_F(TftTest, LosslessIsOneBzip2StreamWithLengthPrefixedMeasurements) {
    const PackedDib image = Pattern(6, 4, 24);
    measurements.layers = {42, 43, 44};
    ASSERT_TRUE(WriteTftFile(image, Path(), TftWriteOptions{.compress = kTftLossless}, &measurements));
    std::vector<std::uint8_t> packed = testsupport::ReadFileBytes(Path());
    std::vector<char> plain(4096);
    // Goes in as the room in the buffer and comes out as the number of bytes unpacked.
    unsigned int size = unsigned(plain.size());
    ASSERT_EQ(BZ2_bzBuffToBuffDecompress(plain.data(), &size, reinterpret_cast<char*>(packed.data()),
                                         unsigned(packed.size()), 0, 0),
              BZ_OK);
    const std::uint32_t bfSize = 54 + 20 * 4; // rows of 18 bytes padded to 20
    // The bitmap is 134 bytes; a four-byte length and the three measurement bytes bring the total
    // to 141.
    ASSERT_EQ(size, bfSize + 4 + 3);
    EXPECT_EQ(std::memcmp(plain.data(), "BM", 2), 0);
    // Looks at the low byte of the length alone, which is enough for a count of 3.
    EXPECT_EQ(std::uint8_t(plain[bfSize]), 3);
    EXPECT_EQ(std::uint8_t(plain[bfSize + 4]), 42);
}

// With no measurement bytes to store, the file must still load as complete: the absence is not
// reported in the message.
TEST_F(TftTest, LosslessWithoutMeasurementsEndsAfterThePixels) {
    const PackedDib image = Pattern(6, 4, 8);
    ASSERT_TRUE(WriteTftFile(image, Path(), TftWriteOptions{.compress = kTftLossless}, &measurements));
    TftLoadResult loaded = LoadTftFile(Path(), false);
    ASSERT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.measurements.empty());
    EXPECT_TRUE(loaded.message.empty());
}

TEST_F(TftTest, AstronomyModeWritesNoMeasurements) {
    measurements.layers = {1, 2, 3};
    for (int variant : {int(kTftPlain), int(kTftLossless), int(kTftJpeg)}) {
        SCOPED_TRACE(variant);
        ASSERT_TRUE(WriteTftFile(Pattern(8, 8, 24), Path(),
                                 TftWriteOptions{.compress = variant, .astronomyMode = true}, &measurements));
        EXPECT_TRUE(LoadTftFile(Path(), false).measurements.empty());
    }
}

// The file is a ten-byte marker, a four-byte length at offset 10, then the JPEG itself from offset
// 14. With attachMeasurements off, the calibration bytes are stored in place of the full layer
// set.
TEST_F(TftTest, JpegVariantHoldsAJpegFileAndTheChosenMeasurements) {
    measurements.layers = {1, 2, 3};
    measurements.calibration = {7};
    for (bool attach : {true, false}) {
        SCOPED_TRACE(attach);
        const PackedDib image = GreyPattern(32, 16);
        ASSERT_TRUE(WriteTftFile(
            image, Path(), TftWriteOptions{.compress = kTftJpeg, .quality = 95, .attachMeasurements = attach},
            &measurements));
        const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(Path());
        ASSERT_EQ(std::memcmp(bytes.data(), "pjpjpjpjpj", 10), 0);
        const std::uint32_t length = U32(bytes, 10);
        QImage other;
        ASSERT_TRUE(other.loadFromData(bytes.data() + 14, int(length), "JPG"));
        EXPECT_EQ(other.width(), 32);
        TftLoadResult loaded = LoadTftFile(Path(), false);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.variant, kTftJpeg);
        EXPECT_EQ(loaded.measurements, attach ? measurements.layers : measurements.calibration);
        // Must hold before the loop below, which reads one byte per pixel. It also shows that a
        // grey picture comes back with 8 bits, not as colour.
        ASSERT_EQ(loaded.image.bitCount(), 8);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_NEAR(loaded.image.row(y)[x], image.row(y)[x], 10) << x << "," << y;
    }
}

// With every palette entry the same colour, the decoded result is the same whichever indices the
// pixels hold. The 24-bit case writes that colour into the pixels directly, as the bytes 200, 100,
// 30.
TEST_F(TftTest, JpegVariantTakesPaletteImagesAsColour) {
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        PackedDib image = PackedDib::Create(16, 16, bits);
        for (std::uint32_t i = 0; i < image.colorCount(); ++i)
            image.colorTable()[i] = RGBQUAD{200, 100, 30, 0}; // every entry the same colour
        if (bits == 24)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    std::memcpy(image.row(y) + 3 * x, "\xC8\x64\x1E", 3);
        ASSERT_TRUE(
            WriteTftFile(image, Path(), TftWriteOptions{.compress = kTftJpeg, .quality = 100}, nullptr));
        PackedDib back = ReadTftFile(Path());
        ASSERT_TRUE(back);
        ASSERT_EQ(back.bitCount(), 24);
        // Bytes 24 to 26 are pixel 8 of the row, in blue, green, red order.
        EXPECT_NEAR(back.row(8)[24], 200, 3);
        EXPECT_NEAR(back.row(8)[25], 100, 3);
        EXPECT_NEAR(back.row(8)[26], 30, 3);
    }
}

TEST_F(TftTest, JpegQualityIsClamped) {
    const PackedDib image = Pattern(32, 32, 24);
    auto bytesAt = [&](int quality) {
        EXPECT_TRUE(
            WriteTftFile(image, Path(), TftWriteOptions{.compress = kTftJpeg, .quality = quality}, nullptr));
        return testsupport::ReadFileBytes(Path());
    };
    EXPECT_EQ(bytesAt(150), bytesAt(100));
    EXPECT_EQ(bytesAt(-5), bytesAt(0));
    // Without this, the two equalities above would also pass if the quality were ignored
    // altogether.
    EXPECT_NE(bytesAt(0), bytesAt(100));
}

TEST_F(TftTest, ImagesTheFormatCannotHoldAreRefusedAndTheOldFileStays) {
    ASSERT_TRUE(WriteTftFile(Pattern(4, 4, 24), Path(), TftWriteOptions{}, nullptr));
    const std::vector<std::uint8_t> before = testsupport::ReadFileBytes(Path());
    for (int bits : {16, 48, 36, 32}) {
        SCOPED_TRACE(bits);
        for (int variant : {int(kTftPlain), int(kTftLossless), int(kTftJpeg)})
            EXPECT_FALSE(WriteTftFile(PackedDib::Create(4, 4, bits), Path(),
                                      TftWriteOptions{.compress = variant}, nullptr));
    }
    // Eight bits alone would be accepted; here it is the Bayer pixel code that makes the picture
    // unfit.
    EXPECT_FALSE(WriteTftFile(PackedDib::Create(4, 4, 8, kFourCC_RGGB), Path(), TftWriteOptions{}, nullptr));
    EXPECT_FALSE(WriteTftFile(PackedDib{}, Path(), TftWriteOptions{}, nullptr));
    EXPECT_EQ(testsupport::ReadFileBytes(Path()), before);
    // The parent path runs through a regular file, so the target cannot be created.
    EXPECT_FALSE(WriteTftFile(Pattern(4, 4, 24), Path() / "no" / "such", TftWriteOptions{}, nullptr));
}

// The second write goes through the link and must land in the file it points to: the real file
// then holds the 6-pixel-wide picture, and the link is still a link.
TEST_F(TftTest, SavingThroughALinkKeepsTheLink) {
    ASSERT_TRUE(WriteTftFile(Pattern(4, 4, 8), Path("real.tft"), TftWriteOptions{}, nullptr));
    fs::create_symlink(Path("real.tft"), Path("link.tft"));
    ASSERT_TRUE(WriteTftFile(Pattern(6, 6, 24), Path("link.tft"), TftWriteOptions{}, nullptr));
    EXPECT_TRUE(fs::is_symlink(Path("link.tft")));
    PackedDib back = ReadTftFile(Path("real.tft"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.width(), 6);
}

TEST_F(TftTest, DamagedPlainFiles) {
    const PackedDib image = Pattern(10, 10, 24);
    ASSERT_TRUE(WriteTftFile(image, Path(), TftWriteOptions{.compress = kTftPlain}, nullptr));
    const std::vector<std::uint8_t> good = testsupport::ReadFileBytes(Path());

    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 7);
    testsupport::WriteFileBytes(Path(), truncated);
    EXPECT_EQ(LoadTftFile(Path(), false).message, "Failed to read file");
    EXPECT_FALSE(ReadTftFile(Path()));

    std::vector<std::uint8_t> wrongSize = good;
    // Changes the low byte of the size field, 374 to 375. LoadTftFile reports the mismatch, while
    // ReadTftFile still returns the picture.
    wrongSize[2] ^= 1;
    testsupport::WriteFileBytes(Path(), wrongSize);
    EXPECT_EQ(LoadTftFile(Path(), false).message, "Invalid file size");
    EXPECT_TRUE(ReadTftFile(Path()));

    std::vector<std::uint8_t> reserved = good;
    // Sets a reserved byte of the file header. The file is then no longer taken for a plain one:
    // the load fails and names the lossless variant.
    reserved[6] = 1;
    testsupport::WriteFileBytes(Path(), reserved);
    TftLoadResult r = LoadTftFile(Path(), false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.variant, kTftLossless);
    EXPECT_FALSE(ReadTftFile(Path()));

    struct HeaderCase {
        std::size_t at;
        std::uint8_t value;
        const char* message;
    };
    // Each case spoils one info header field by its low byte: 14 is the header size (40), 26 the
    // planes (1), 28 the bit count (24) and 30 the compression (0).
    for (const HeaderCase c :
         {HeaderCase{14, 41, "Bad BITMAPINFOHEADER"}, HeaderCase{26, 2, "Bad BITMAPINFOHEADER"},
          HeaderCase{28, 16, "BitCount not supported"}, HeaderCase{30, 1, "Bad BITMAPINFOHEADER"}}) {
        std::vector<std::uint8_t> bad = good;
        bad[c.at] = c.value;
        testsupport::WriteFileBytes(Path(), bad);
        EXPECT_EQ(LoadTftFile(Path(), false).message, c.message);
        EXPECT_FALSE(ReadTftFile(Path()));
    }
    // A header claiming a huge picture is refused before anything that size is allocated.
    std::vector<std::uint8_t> huge = good;
    // The top byte of the width, which turns 10 into more than two thousand million pixels.
    huge[18 + 3] = 0x7F;
    testsupport::WriteFileBytes(Path(), huge);
    EXPECT_FALSE(ReadTftFile(Path()));
}

TEST_F(TftTest, DamagedLosslessAndJpegFiles) {
    ASSERT_TRUE(
        WriteTftFile(Pattern(40, 40, 24), Path(), TftWriteOptions{.compress = kTftLossless}, nullptr));
    std::vector<std::uint8_t> good = testsupport::ReadFileBytes(Path());
    testsupport::WriteFileBytes(Path(),
                                std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2));
    EXPECT_EQ(LoadTftFile(Path(), false).message, "Failed to read file");
    EXPECT_FALSE(ReadTftFile(Path()));

    ASSERT_TRUE(WriteTftFile(Pattern(40, 40, 24), Path(), TftWriteOptions{.compress = kTftJpeg}, nullptr));
    good = testsupport::ReadFileBytes(Path());
    std::vector<std::uint8_t> longClaim = good;
    longClaim[13] = 0x7F; // L far beyond the file
    testsupport::WriteFileBytes(Path(), longClaim);
    EXPECT_FALSE(LoadTftFile(Path(), false).ok);
    EXPECT_FALSE(ReadTftFile(Path()));
    // A JPEG that ends early is refused rather than padded out to its full size.
    std::vector<std::uint8_t> shortJpeg(good.begin(), good.begin() + 14 + (good.size() - 14) / 2);
    // The length field is rewritten to match the shortened data, so the length agrees with the
    // file and the refusal has to come from the JPEG data ending early.
    const std::uint32_t cut = std::uint32_t(shortJpeg.size() - 14);
    std::memcpy(shortJpeg.data() + 10, &cut, 4);
    testsupport::WriteFileBytes(Path(), shortJpeg);
    EXPECT_FALSE(ReadTftFile(Path()));
    std::vector<std::uint8_t> garbage = good;
    // Overwrites the start of the JPEG, its opening signature included, and leaves the marker and
    // length before it intact.
    std::memset(garbage.data() + 14, 0x55, 64);
    testsupport::WriteFileBytes(Path(), garbage);
    EXPECT_FALSE(ReadTftFile(Path()));
    // Keeps only the ten-byte marker, so the file ends where the length should begin.
    testsupport::WriteFileBytes(Path(), std::vector<std::uint8_t>(good.begin(), good.begin() + 10));
    EXPECT_EQ(LoadTftFile(Path(), false).message, "Failed to read file");
}

TEST(TftCopy, CopyFileBytesReportsShortReads) {
    std::FILE* from = std::tmpfile();
    std::FILE* to = std::tmpfile();
    ASSERT_TRUE(from && to);
    std::vector<std::uint8_t> data(10000, 3);
    std::fwrite(data.data(), 1, data.size(), from);
    // The stream was just written, so it has to be repositioned before it can be read.
    std::rewind(from);
    EXPECT_TRUE(CopyFileBytes(from, to, 9000));
    // The first copy left the stream at byte 9000, so only 1000 of the 2000 bytes asked for
    // remain.
    EXPECT_FALSE(CopyFileBytes(from, to, 2000));
    std::fclose(from);
    std::fclose(to);
}

} // namespace
