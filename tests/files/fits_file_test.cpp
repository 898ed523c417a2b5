/*
 * Checks reading and writing of FITS pictures, and the checks that refuse damaged files before
 * cfitsio decodes them. Input comes from plain cfitsio calls, from hand-built header bytes, from
 * fixture files and from the writers under test; it is then read back and compared sample by
 * sample with a formula or with the source image. Nearly all pixel checks rest on one convention:
 * row(0) is the bottom row, first in memory, and topRow(0) is the top one, while FITS row 1 is
 * normally the bottom. The stream checks work on byte arrays without a file, and one of them is
 * compared with a slow bit-by-bit reader kept here.
 */
#include "files/fits_file.h"
#include "files/fits_tile_check.h"
#include "files/ser_demosaic.h"

#include "support/fits_header_reader.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---- files made with plain cfitsio calls, as another program would ----

struct ForeignImage {
    // The defaults describe an 8-bit image of 4 x 3. The number of values has to match the product
    // of the axes, because the writer below takes its count from the values and not from the axes.
    int bitpix = 8;
    std::vector<long> axes = {4, 3};
    std::vector<double> values;               // FITS order: x fastest, row 1 first, then planes
    std::map<std::string, double> numberKeys; // BZERO, BSCALE, BLANK ...
    std::map<std::string, std::string> textKeys;
};

void WriteForeign(const fs::path& path, const ForeignImage& img) {
    // One status runs through all the calls. A cfitsio call that finds it nonzero returns without
    // doing its work, so the single check after closing covers the whole sequence. A failing
    // ASSERT leaves this function but not the test that called it.
    int status = 0;
    fitsfile* f = nullptr;
    fits_create_diskfile(&f, path.c_str(), &status);
    fits_create_img(f, img.bitpix, int(img.axes.size()), const_cast<long*>(img.axes.data()), &status);
    for (const auto& [key, value] : img.numberKeys) {
        // Whole numbers become integer cards and the rest real ones: 32768.0 survives the trip
        // through long and is written as 32768, while 0.5 would come back as 0 and goes out as a
        // double. BLANK has to be an integer card in FITS.
        long whole = long(value);
        double v = value;
        if (double(whole) == value)
            fits_update_key(f, TLONG, key.c_str(), &whole, nullptr, &status);
        else
            fits_update_key(f, TDOUBLE, key.c_str(), &v, nullptr, &status);
    }
    for (const auto& [key, value] : img.textKeys)
        fits_update_key(f, TSTRING, key.c_str(), const_cast<char*>(value.c_str()), nullptr, &status);
    // Raw values: the scaling keywords describe them, they are not applied on the way in.
    fits_set_bscale(f, 1.0, 0.0, &status);
    fits_set_imgnull(f, 0, &status);
    // The 1 is the first element to write, as cfitsio counts from 1. The values are handed over as
    // doubles and converted to the file's sample type, so one vector serves every bitpix.
    fits_write_img(f, TDOUBLE, 1, LONGLONG(img.values.size()), const_cast<double*>(img.values.data()),
                   &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
}

std::vector<double> Ramp(std::size_t n, double start, double step) {
    // Each value is computed from its index and not from the one before, so rounding does not add
    // up. Ramp(12, -32768, 5000) ends at -32768 + 11 * 5000 = 22232.
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = start + step * double(i);
    return v;
}

// A 16-bit sample; a grey picture (one sample a pixel) has the same in every channel.
std::uint16_t Wide(const PackedDib& d, int memoryRow, int x, int channel) {
    // The row counts in memory order, bottom row first. With more than 16 bits a pixel there are
    // three samples in the order blue, green, red, so channel 2 is red; for grey the channel is
    // ignored.
    const auto* row = reinterpret_cast<const std::uint16_t*>(d.row(memoryRow));
    return d.bitCount() <= 16 ? row[x] : row[3 * x + channel];
}

// An 8-bit sample, the same way.
std::uint8_t Narrow(const PackedDib& d, int memoryRow, int x, int channel) {
    return d.bitCount() == 8 ? d.row(memoryRow)[x] : d.row(memoryRow)[3 * x + channel];
}

// ---- reading what ours does not write ----

class FitsTest : public ::testing::Test {
protected:
    // The folder belongs to the fixture and is new for each test, so the default name can be used
    // again without meeting a file of another test.
    fs::path Path(const std::string& name = "a.fits") const {
        return fs::path(dir.path().toStdString()) / name;
    }
    QTemporaryDir dir;
};

TEST_F(FitsTest, ReadsEverySampleType) {
    struct Case {
        const char* what;
        ForeignImage image;
        int bitCount;
        std::uint16_t first, last; // FITS pixel 1 and pixel 12 after reading
    };
    const std::size_t n = 12;
    // Samples that fit 16 bits as they are keep their values: with BZERO the last one is 22232 +
    // 32768 = 55000, and the scaled bytes run from 10 to 11 * 2 + 10 = 32. Negative integers,
    // integers above 65535 and floats outside 0 to 1 are spread, so the smallest becomes 0 and the
    // largest 65535. For example -110 to 110 fills the whole range.
    const Case cases[] = {
        {"u8", {8, {4, 3}, Ramp(n, 0, 20), {}, {}}, 8, 0, 220},
        {"u16 via BZERO", {16, {4, 3}, Ramp(n, -32768, 5000), {{"BZERO", 32768}}, {}}, 16, 0, 55000},
        {"i16 positive", {16, {4, 3}, Ramp(n, 0, 300), {}, {}}, 16, 0, 3300},
        {"i16 negative spreads", {16, {4, 3}, Ramp(n, -110, 20), {}, {}}, 16, 0, 65535},
        {"i32 beyond 16 bits", {32, {4, 3}, Ramp(n, 0, 100000), {}, {}}, 16, 0, 65535},
        {"f32 normalised", {-32, {4, 3}, Ramp(n, 0, 1.0 / 11), {}, {}}, 16, 0, 65535},
        {"f64 other range", {-64, {4, 3}, Ramp(n, 10, 1), {}, {}}, 16, 0, 65535},
        {"u8 scaled to integers", {8, {4, 3}, Ramp(n, 0, 1), {{"BSCALE", 2}, {"BZERO", 10}}, {}}, 16, 10, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteForeign(Path(), c.image);
        PackedDib d = ReadFitsFile(Path());
        ASSERT_TRUE(d);
        EXPECT_EQ(d.width(), 4);
        EXPECT_EQ(d.height(), 3);
        ASSERT_EQ(d.bitCount(), c.bitCount);
        // Grey stays grey; FITS row 1 is the bottom row of the picture.
        if (c.bitCount == 8) {
            EXPECT_EQ(d.row(0)[0], c.first);
            EXPECT_EQ(d.row(2)[3], c.last);
        } else {
            EXPECT_EQ(Wide(d, 0, 0, 0), c.first);
            // Channel 2 is asked of a grey picture on purpose: the helper returns its single
            // sample whatever the channel.
            EXPECT_EQ(Wide(d, 2, 3, 2), c.last);
        }
        // cfitsio refuses to create a file that already exists, so the next round needs the name
        // to be free.
        fs::remove(Path());
    }
}

TEST_F(FitsTest, BlankPixelsBecomeZero) {
    ForeignImage img{16, {4, 3}, Ramp(12, 100, 10), {{"BLANK", -1}}, {}};
    // Index 5 is x 1 of row 1 in a picture 4 wide, which is where the 0 is expected. Its right
    // neighbour, index 6, must keep 100 + 6 * 10 = 160, so a blank does not disturb the rest.
    img.values[5] = -1;
    WriteForeign(Path(), img);
    PackedDib d = ReadFitsFile(Path());
    ASSERT_TRUE(d);
    EXPECT_EQ(Wide(d, 1, 1, 0), 0);
    EXPECT_EQ(Wide(d, 1, 2, 0), 160);

    // The floats lie within 0 to 1 and are scaled by 65535 as they are: 0.55 * 65535 = 36044.25
    // gives 36044. If they were spread by their own smallest and largest value, the last one would
    // be 65535.
    ForeignImage floats{-32, {4, 3}, Ramp(12, 0, 0.05), {}, {}};
    floats.values[0] = std::nan("");
    WriteForeign(Path("b.fits"), floats);
    d = ReadFitsFile(Path("b.fits"));
    ASSERT_TRUE(d);
    EXPECT_EQ(Wide(d, 0, 0, 0), 0);
    EXPECT_EQ(Wide(d, 2, 3, 0), 36044); // 0.55 of the full range
}

// One rule for every FITS image: row 1 at the bottom unless ROWORDER says TOP-DOWN. Our own colour
// files of before ROWORDER (COLORTYP 'RGB', no ROWORDER) went top row first and still read so.
TEST_F(FitsTest, RowOneIsTheBottomUnlessTheFileSaysOtherwise) {
    struct Case {
        const char* what;
        std::vector<long> axes;
        std::map<std::string, std::string> keys;
        bool rowOneOnTop;
    };
    const Case cases[] = {
        {"colour", {4, 3, 3}, {}, false},
        {"colour top-down", {4, 3, 3}, {{"ROWORDER", "TOP-DOWN"}}, true},
        {"colour bottom-up", {4, 3, 3}, {{"ROWORDER", "BOTTOM-UP"}}, false},
        {"colour of ours before ROWORDER", {4, 3, 3}, {{"COLORTYP", "RGB"}}, true},
        {"grey", {4, 3}, {}, false},
        {"grey top-down", {4, 3}, {{"ROWORDER", "TOP-DOWN"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The values stay empty here and are filled below, since their number depends on the
        // planes. Each plane starts 50 above the one before, so the first pixel tells the planes
        // apart: red 0, green 50, blue 100.
        ForeignImage img{8, c.axes, {}, {}, c.keys};
        const int planes = c.axes.size() == 3 ? 3 : 1;
        for (int plane = 0; plane < planes; ++plane)
            for (int i = 0; i < 12; ++i)
                img.values.push_back(plane * 50 + i);
        WriteForeign(Path(), img);
        PackedDib d = ReadFitsFile(Path());
        ASSERT_TRUE(d);
        ASSERT_EQ(d.bitCount(), planes == 3 ? 24 : 8);
        // FITS pixel (1, 1) and the last pixel of row 3.
        const int firstRow = c.rowOneOnTop ? 2 : 0;
        // The two rows swap places with the row order. With row 1 on top, FITS pixel (1, 1) is in
        // memory row 2 and the last pixel, with value 11, in memory row 0.
        const int lastRow = c.rowOneOnTop ? 0 : 2;
        EXPECT_EQ(Narrow(d, firstRow, 0, 2), 0); // red
        EXPECT_EQ(Narrow(d, firstRow, 0, 1), planes == 3 ? 50 : 0);
        EXPECT_EQ(Narrow(d, firstRow, 0, 0), planes == 3 ? 100 : 0);
        EXPECT_EQ(Narrow(d, lastRow, 3, 2), 11);
        fs::remove(Path());
    }
}

TEST_F(FitsTest, CubesOfOtherPlaneCountsShowTheirFirstPlane) {
    // Three planes are left out because they mean colour. One ramp runs through all the planes, so
    // the second starts at 3600 and cannot pass for the first. Even with 7 planes the largest
    // sample is 83 * 300 = 24900, which fits signed 16 bits.
    for (int planes : {1, 2, 4, 7}) {
        SCOPED_TRACE(planes);
        WriteForeign(Path(),
                     ForeignImage{16, {4, 3, planes}, Ramp(std::size_t(12 * planes), 0, 300), {}, {}});
        const FitsRead read = ReadFitsImage(Path());
        ASSERT_TRUE(read.image);
        EXPECT_EQ(read.planesInFile, planes);
        EXPECT_EQ(read.image.bitCount(), 16);
        // The rows advance with i / 4 and the columns with i % 4, and all 12 samples of the first
        // plane are compared.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(Wide(read.image, i / 4, i % 4, 1), 300 * i);
        fs::remove(Path());
    }
}

TEST_F(FitsTest, ShapesItCannotShowGiveNothing) {
    WriteForeign(Path("line.fits"), ForeignImage{8, {12}, Ramp(12, 0, 1), {}, {}});
    EXPECT_FALSE(ReadFitsFile(Path("line.fits")));
    EXPECT_FALSE(ReadFitsFile(Path("missing.fits")));
    testsupport::WriteFileBytes(Path("text.fits"), std::vector<std::uint8_t>(5000, 'x'));
    EXPECT_FALSE(ReadFitsFile(Path("text.fits")));
    // A header that promises more data than the file holds.
    WriteForeign(Path("cut.fits"), ForeignImage{16, {100, 100}, Ramp(10000, 0, 1), {}, {}});
    // The header fills one block of 2880 bytes, and of the 100 * 100 * 2 = 20000 bytes of data
    // just 2880 remain, which is 1440 samples of 10000. The file opens but must not yield a partly
    // filled picture.
    fs::resize_file(Path("cut.fits"), 2880 + 2880);
    EXPECT_FALSE(ReadFitsFile(Path("cut.fits")));
}

TEST_F(FitsTest, MosaicKeywordDemosaicsAndBitDepthCarries) {
    // The pattern lights the pixels with even x and even y, the red places of RGGB, with 4000. The
    // stored values are lowered by 32768 because BZERO adds that back on reading.
    ForeignImage img{16, {8, 6}, {}, {{"BZERO", 32768}}, {{"COLORTYP", "RGGB"}}};
    img.numberKeys["BITDEPTH"] = 12;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            img.values.push_back((x % 2 == 0 && y % 2 == 0 ? 4000 : 0) - 32768);
    WriteForeign(Path(), img);
    PackedDib d = ReadFitsFile(Path());
    ASSERT_TRUE(d);
    // Three channels of the 12 bits given by BITDEPTH make 36.
    EXPECT_EQ(d.bitCount(), 36);
    // Pixel 4 of the third row from the top lies on a lit red place, as both coordinates are even.
    // It has to be counted from the top, because a mosaic is stored top row first; the factor 3
    // skips three samples a pixel.
    const auto* p = reinterpret_cast<const std::uint16_t*>(d.topRow(2)) + 3 * 4;
    EXPECT_GT(p[2], 3000); // red
    EXPECT_LT(p[0], 500);

    // In lower case the value is not taken for a mosaic pattern. The same samples then come back
    // as grey, unchanged and with the ordinary row order.
    img.textKeys["COLORTYP"] = "rggb";
    WriteForeign(Path("lower.fits"), img);
    d = ReadFitsFile(Path("lower.fits"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d.bitCount(), 12);       // grey of the significant bits BITDEPTH gives
    EXPECT_EQ(Wide(d, 0, 0, 0), 4000); // row 1 at the bottom
}

TEST(FitsInterop, ReadsTileCompressedFilesOfFpack) {
    for (const char* name : {"fpack_rice_u16.fits", "fpack_gzip_u16.fits", "fpack_hcompress_u16.fits"}) {
        SCOPED_TRACE(name);
        PackedDib d = ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / name);
        ASSERT_TRUE(d);
        EXPECT_EQ(d.width(), 48);
        EXPECT_EQ(d.height(), 32);
        // The fixtures hold a known formula, so lossless decoding can be checked without a second
        // decoder. At x 5, y 7 it gives (185 + 707) % 4096 + 700 = 1592. The rows and columns
        // cover both edges and a place between them.
        for (int y : {0, 7, 31})
            for (int x : {0, 5, 47})
                EXPECT_EQ(Wide(d, y, x, 1), (x * 37 + y * 101) % 4096 + 100 * y) << x << "," << y;
    }
}

TEST(FitsInterop, RefusesDamagedTilesBeforeCfitsioDecodesThem) {
    EXPECT_FALSE(
        ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_hcompress_oversized_tile.fits"));
    EXPECT_FALSE(ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_damaged.fits"));
    EXPECT_FALSE(ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_zero_tile.fits"));
    EXPECT_FALSE(
        ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_gzip_declared_1300mb.fits"));
    // Sizes cfitsio allocates from before it reads anything (found by fuzzing, about 1e11 to 1e16
    // bytes): a tile of 4 x 4 x 2^28 samples with a stream of 64 bytes, a tile side of 2^28 in an
    // image of 7 planes (cfitsio does not cut a tile to its image), a table of 2^28 fields.
    struct Case {
        const char* name;
        bool headersSane; // the header check lets it through to the tile check
    };
    // These three are read with ReadFitsImage instead of ReadFitsFile, because it also reports a
    // problem. That tells a refusal with a reason from a result that is merely empty.
    for (const Case& c :
         {Case{"fpack_gzip_huge_tile.fits", true}, Case{"fpack_gzip_tile_longer_than_image.fits", true},
          Case{"fits_tfields_268m.fits", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(SCOPE_FILES_FIXTURES "/") + c.name;
        const FitsRead read = ReadFitsImage(path);
        EXPECT_FALSE(read.image);
        EXPECT_NE(read.problem, FitsReadProblem::None);
        EXPECT_EQ(FitsHeadersAreSane(path), c.headersSane);
        // The file with the huge table has to stop at the header check. Opening it below would
        // give cfitsio the very field count it allocates from.
        if (!c.headersSane)
            continue;
        fitsfile* f = nullptr;
        int status = 0, type = 0;
        ASSERT_EQ(fits_open_diskfile(&f, path.c_str(), READONLY, &status), 0);
        // A tile-compressed image is kept in a binary table extension, so it is the second unit,
        // behind the primary one. The tile check works on the unit the file is positioned at,
        // hence the move before the call.
        ASSERT_EQ(fits_movabs_hdu(f, 2, &type, &status), 0);
        EXPECT_FALSE(CompressedTilesAreSafe(f, std::filesystem::file_size(path)))
            << "refused before decoding";
        fits_close_file(f, &status);
    }
    EXPECT_FALSE(ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_garbage_axis.fits"));
    EXPECT_FALSE(
        ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_unquoted_ttype.fits"));
    // "ZTILE1  =0  48": the value starts right after the "=", and cfitsio divides by it.
    EXPECT_FALSE(
        ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_zero_tile_unspaced.fits"));
    EXPECT_FALSE(ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) /
                              "fpack_rice_zero_tile_loose_logical.fits"));
    // "zTILE1  =0   48": a keyword in lower case, which cfitsio reads as ZTILE1 and divides by.
    EXPECT_FALSE(
        ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_lowercase_tile.fits"));
    // "TTYPE1 =  eee...": an unquoted overlong name behind a "=" in column 8, which cfitsio copies
    // into its fixed field.
    EXPECT_FALSE(
        ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_early_equals_ttype.fits"));
    // ZVAL1 written twice, first as "0   32": cfitsio reads the first and divides by it.
    EXPECT_FALSE(
        ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_repeated_blocksize.fits"));
    // ZTILE2 written twice, the second a string: which one cfitsio reads depends on its search order.
    EXPECT_FALSE(ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_repeated_tile.fits"));
    // A GZIP tile whose stream does not end within its bytes: cfitsio would inflate it for minutes.
    EXPECT_FALSE(ReadFitsFile(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_gzip_unending_tile.fits"));
    // The counterpart to the refusals: a header that reads well in the test above must also pass
    // the check, or refusing everything would satisfy this test.
    EXPECT_TRUE(FitsHeadersAreSane(std::filesystem::path(SCOPE_FILES_FIXTURES) / "fpack_rice_u16.fits"));
}

namespace {

// The check reads a word at a time; this walks the same codes a bit at a time, as plainly as
// possible, to compare with on streams of every shape.
bool RiceStreamFitsBitByBit(const std::vector<std::uint8_t>& s, std::int64_t pixels, int blockSize) {
    std::uint64_t at = 16; // the first 16-bit value is stored whole
    const std::uint64_t end = std::uint64_t(s.size()) * 8;
    // Bits are numbered from the highest bit of each byte, so bit 0 is the top bit of byte 0 and
    // bit 8 that of byte 1.
    const auto bit = [&](std::uint64_t i) { return (s[i / 8] >> (7 - i % 8)) & 1; };
    for (std::int64_t i = 0; i < pixels;) {
        if (at + 4 > end)
            return false;
        // The 4-bit block code is one more than the number of low bits, so starting from -1 gives
        // the number directly. Code 0 leaves -1, a block of equal values; code 15 gives 14, which
        // marks values stored whole.
        int fs = -1;
        for (int k = 0; k < 4; ++k)
            fs += bit(at++) << (3 - k);
        // The last block may hold fewer values than the others: 40 pixels in blocks of 32 leave a
        // block of 8, and the bits of just those 8 are asked for.
        const std::int64_t stop = std::min<std::int64_t>(i + blockSize, pixels);
        for (; i < stop; ++i) {
            // A block of equal values uses no bits beyond its code, so the values are counted and
            // the position stays.
            if (fs < 0)
                continue;
            if (fs == 14) {
                at += 16;
                if (at > end)
                    return false;
                continue;
            }
            // A value is a run of zeros closed by a one, followed by its low bits. The limit is
            // tested before the bit is read, as the last position may already be outside the
            // vector.
            while (at < end && bit(at) == 0)
                ++at;
            if (at >= end)
                return false;
            // Steps over the closing one and the low bits together. With 1 low bit, the code 0 0 1
            // x takes 4 bits: two skipped by the loop and two here.
            at += 1 + std::uint64_t(fs);
            if (at > end)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(FitsTileCheck, WordReadsAgreeWithBitReads) {
    // The seed is fixed and the output of mt19937 is set by the C++ standard, so a failing trial
    // number names the same stream on the next run.
    std::mt19937 rng(11);
    int accepted = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        // Sparse one bits make long unary runs; dense ones short codes and many block codes.
        constexpr int kOnesIn64[] = {1, 4, 8, 16, 32, 48, 56};
        // Density repeats every 7 trials and block size every 2, and as these share no factor
        // every density meets both block sizes within 14 trials.
        const int density = kOnesIn64[trial % 7];
        // Lengths run from 3 to 202 bytes and pixel counts from 1 to 400, so many streams are too
        // short for their pixels and many are long enough.
        std::vector<std::uint8_t> stream(std::size_t(3 + rng() % 200));
        for (std::uint8_t& b : stream) {
            b = 0;
            for (int k = 0; k < 8; ++k)
                b = std::uint8_t(b << 1 | (int(rng() % 64) < density ? 1 : 0));
        }
        const std::int64_t pixels = 1 + std::int64_t(rng() % 400);
        const int blockSize = trial % 2 ? 16 : 32;
        const bool expected = RiceStreamFitsBitByBit(stream, pixels, blockSize);
        accepted += expected;
        // The 2 is the size of a value in bytes, the case the bit-by-bit reader is written for.
        // ASSERT stops at the first mismatch, and the trial number identifies it.
        ASSERT_EQ(RiceStreamFits(stream.data(), stream.size(), pixels, 2, blockSize), expected)
            << "trial " << trial;
    }
    EXPECT_GT(accepted, 200); // both answers come up often
    EXPECT_LT(accepted, 3800);
}

TEST(FitsTileCheck, RiceStreams) {
    // First value, then one block code 0 (all values equal the last one): 2 + 1 bytes for 16-bit.
    const std::uint8_t flat[] = {0x12, 0x34, 0x00};
    // 32 pixels are one block: 16 bits for the first value and 4 for the code, 20 of the 24 bits
    // there are. 64 pixels add a second code and use exactly 24.
    EXPECT_TRUE(RiceStreamFits(flat, sizeof flat, 32, 2, 32));
    EXPECT_TRUE(RiceStreamFits(flat, sizeof flat, 64, 2, 32));  // the byte holds two block codes
    EXPECT_FALSE(RiceStreamFits(flat, sizeof flat, 65, 2, 32)); // a third needs more bits
    // Block code 15 (raw 16-bit values): 32 values need 64 bytes more than there are.
    const std::uint8_t raw[] = {0x00, 0x00, 0xF0, 0x00};
    EXPECT_FALSE(RiceStreamFits(raw, sizeof raw, 32, 2, 32));
    // Block code 2 (fs 1) followed by zeros only: the unary run never ends inside the stream.
    const std::uint8_t zeros[] = {0x00, 0x00, 0x20, 0x00, 0x00};
    EXPECT_FALSE(RiceStreamFits(zeros, sizeof zeros, 4, 2, 32));
    // The same bytes passed above with 2 bytes a value, so it is the value size of 3 alone that is
    // refused here.
    EXPECT_FALSE(RiceStreamFits(flat, sizeof flat, 32, 3, 32));
    // GZIP: cfitsio allocates what the trailer's last four bytes declare before inflating, and
    // inflates until the stream ends.
    std::vector<std::uint8_t> gzip(256);
    {
        std::vector<std::uint8_t> values(96); // 48 values of 2 bytes
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = std::uint8_t(i * 7);
        z_stream z{};
        // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its
        // own. The trailer ends with the unpacked length, here 96.
        ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        z.next_in = values.data();
        z.avail_in = uInt(values.size());
        z.next_out = gzip.data();
        z.avail_out = uInt(gzip.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        gzip.resize(z.total_out);
        deflateEnd(&z);
    }
    EXPECT_TRUE(GzipStreamFits(gzip.data(), gzip.size(), 48));
    // Twelve bytes go: the 8 of the trailer and the last 4 of the packed data. The declared length
    // is then put back, so the size still looks right and the refusal has to come from the stream
    // that does not end.
    std::vector<std::uint8_t> cut(gzip.begin(), gzip.end() - 12); // the stream's end is missing
    cut.insert(cut.end(), gzip.end() - 4, gzip.end());
    EXPECT_FALSE(GzipStreamFits(cut.data(), cut.size(), 48));
    // 11 values allow 88 bytes and the trailer declares 96, whereas 48 values allow 384.
    EXPECT_FALSE(GzipStreamFits(gzip.data(), gzip.size(), 11)); // more than 8 bytes a value
    // The length is stored low byte first, so the last byte is its highest: 0x4D there declares 77
    // * 2^24 bytes.
    gzip[gzip.size() - 1] = 0x4D;                               // 1.3 GB
    EXPECT_FALSE(GzipStreamFits(gzip.data(), gzip.size(), 48));
    // A gzip header takes at least 10 bytes and the trailer 8, so 17 bytes cannot hold both.
    EXPECT_FALSE(GzipStreamFits(gzip.data(), 17, 48));
    gzip[0] = 0;
    EXPECT_FALSE(GzipStreamFits(gzip.data(), gzip.size(), 48));
    // After two marker bytes come the two sides as 32-bit numbers, high byte first: 4 and 8. Their
    // product is 32, so a limit of 32 values is just enough and 31 is one too few.
    const std::uint8_t hc[] = {0xDD, 0x99, 0, 0, 0, 4, 0, 0, 0, 8};
    EXPECT_TRUE(HcompressStreamFits(hc, sizeof hc, 32));
    EXPECT_FALSE(HcompressStreamFits(hc, sizeof hc, 31));
}

// ---- writing ----

struct AllFields : FitsMetadataFields {
    // Keys listed here are switched off. The empty set of a fresh object therefore enables every
    // field, which is what the tests rely on when they set nothing.
    std::set<std::string> disabled;
    std::vector<FitsKeywordRecord> further;
    bool IsEnabled(std::string_view key) const override { return !disabled.count(std::string(key)); }
    std::string SoftwareText() const override { return "Scope V1.0.1.20261213"; }
    std::vector<FitsKeywordRecord> FurtherKeywords() const override { return further; }
};

using Opened = testsupport::FitsHeaderReader;

// The sample tells its place: row times 10 plus column, counted from the top. Values stay distinct
// up to 10 columns and 25 rows; larger pictures wrap at 256 or repeat, which does not matter where
// the expected value comes from the same formula.
PackedDib GreyRamp8(int w, int h) {
    PackedDib d = PackedDib::Create(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.topRow(y)[x] = std::uint8_t(10 * y + x);
    return d;
}

// The remainder keeps each sample within the given number of bits, as a camera's would be. The
// fourcc decides what the samples mean: a Bayer code makes a raw mosaic, while BI_RGB and YYYY
// stand for grey.
PackedDib Samples16(int w, int h, int bits, DWORD fourcc) {
    PackedDib d = PackedDib::Create(w, h, bits, fourcc);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<std::uint16_t*>(d.topRow(y))[x] = std::uint16_t((100 * y + x) % (1 << bits));
    return d;
}

PackedDib Colour(int w, int h, int bits) {
    PackedDib d = PackedDib::Create(w, h, bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // Channel 0 is blue and 2 is red, a thousand apart, so swapped planes show at
                // once. For 24 bits the value is folded into a byte by 251, where the channels
                // still differ: the top-left pixel is 0, 247, 243. The deeper samples stay well
                // below 4096 and fit 12 bits.
                const int v = 1000 * c + 10 * y + x;
                if (bits == 24)
                    d.topRow(y)[3 * x + c] = std::uint8_t(v % 251);
                else
                    reinterpret_cast<std::uint16_t*>(d.topRow(y))[3 * x + c] = std::uint16_t(v);
            }
    return d;
}

TEST_F(FitsTest, GreyWrittenByUsReadsBackTheRightWayUp) {
    const PackedDib image = GreyRamp8(6, 4);
    ASSERT_EQ(WriteFitsColor(Path(), image, {}, FitsWriteOptions{}), 0);
    Opened o(Path());
    EXPECT_EQ(o.Axes(), (std::vector<long>{6, 4}));
    EXPECT_EQ(o.EquivType(), BYTE_IMG);
    // The bottom row of four is y 3, so its first sample is 3 * 10 + 0.
    EXPECT_EQ(o.Pixel(1, 1), 30); // FITS row 1 is the bottom of the picture
    PackedDib back = ReadFitsFile(Path());
    ASSERT_TRUE(back);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(back.topRow(y)[x], image.topRow(y)[x]);

    const PackedDib wide = Samples16(6, 4, 16, BI_RGB);
    // The copy is compared after writing. Turning the rows round or widening the samples in the
    // caller's buffer would show there, even if the file were right.
    const PackedDib before = wide.Clone();
    ASSERT_EQ(WriteFitsMono(Path("w.fits"), wide, {}, FitsWriteOptions{}), 0);
    ASSERT_EQ(std::memcmp(before.data(), wide.data(), wide.size()), 0) << "the writer changed the image";
    back = ReadFitsFile(Path("w.fits"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.bitCount(), 16);
    EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(back.topRow(3))[5], 305);
    EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(back.topRow(0))[0], 0);
}

TEST_F(FitsTest, ImageMagickSeesOurGreyTheSameWayUp) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_EQ(WriteFitsColor(Path(), GreyRamp8(6, 4), {}, FitsWriteOptions{}), 0);
    const fs::path pgm = Path("a.gray");
    // The quotes keep the shell from splitting or expanding the path. The gray format is bare
    // samples without a header, so 6 x 4 pixels at 8 bits must give exactly 24 bytes.
    const std::string command = "convert '" + Path().string() + "' -depth 8 'gray:" + pgm.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::uint8_t> pixels = testsupport::ReadFileBytes(pgm);
    ASSERT_EQ(pixels.size(), 24u);
    EXPECT_EQ(pixels[0], 0);   // top-left
    EXPECT_EQ(pixels[23], 35); // bottom-right
}

TEST_F(FitsTest, ReadsImageMagickFilesTheRightWayUp) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    for (const char* depth : {"8", "16"}) {
        SCOPED_TRACE(depth);
        const std::string command = std::string("convert -size 6x4 gradient:white-black -depth ") + depth +
                                    " '" + Path("im.fits").string() + "'";
        // convert overwrites its output, so the second depth can use the same name without a
        // remove.
        ASSERT_EQ(std::system(command.c_str()), 0);
        PackedDib d = ReadFitsFile(Path("im.fits"));
        ASSERT_TRUE(d);
        EXPECT_EQ(d.width(), 6);
        EXPECT_EQ(d.height(), 4);
        // The gradient runs from top to bottom and gives a row one shade. Where the picture has 8
        // bits a pixel, the 16-bit read joins two equal neighbours into 257 times the shade, so
        // comparing the top with the bottom still holds.
        const int top =
            d.bitCount() == 24 ? d.topRow(0)[0] : reinterpret_cast<const std::uint16_t*>(d.topRow(0))[0];
        const int bottom =
            d.bitCount() == 24 ? d.topRow(3)[0] : reinterpret_cast<const std::uint16_t*>(d.topRow(3))[0];
        EXPECT_GT(top, bottom); // white at the top, as ImageMagick drew it
    }
}

TEST_F(FitsTest, RawFramesKeepTheirMosaicAndDepth) {
    const PackedDib raw = Samples16(8, 6, 12, kFourCC_RGGB);
    // Without stretching the 12-bit samples are stored as they are and BITDEPTH records the 12,
    // which the reader later turns into 3 * 12 = 36 bits after demosaicing.
    ASSERT_EQ(WriteFitsMono(Path("plain.fits"), raw, {}, FitsWriteOptions{.stretch = false}), 0);
    {
        // The inner block closes the file before the reader opens it.
        Opened o(Path("plain.fits"));
        EXPECT_EQ(o.Text("COLORTYP"), "RGGB");
        EXPECT_EQ(o.Text("BAYERPAT"), "RGGB");
        EXPECT_EQ(o.Text("ROWORDER"), "TOP-DOWN");
        EXPECT_EQ(o.Number("BITDEPTH"), 12);
        EXPECT_EQ(o.EquivType(), USHORT_IMG);
        // Column 2 of FITS row 1 is x 1 of the top row, value 1. Turned round like an ordinary
        // picture, the row would be y 5 and the value 501, and the RGGB pattern would no longer
        // fit its pixels.
        EXPECT_EQ(o.Pixel(2, 1), 1); // mosaics keep the camera's top row first
    }
    PackedDib back = ReadFitsFile(Path("plain.fits"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.bitCount(), 36);

    ASSERT_EQ(WriteFitsMono(Path("stretched.fits"), raw, {}, FitsWriteOptions{.stretch = true}), 0);
    Opened o(Path("stretched.fits"));
    EXPECT_EQ(o.Number("BITDEPTH"), 16) << "widened samples have 16 significant bits";
    // Widening 12 bits to 16 multiplies by 16. FITS pixel (2, 2) is x 1, y 1 with sample 101, so
    // 1616 is stored.
    EXPECT_EQ(o.Pixel(2, 2), 101 * 16);
}

TEST_F(FitsTest, ColourRoundTrips) {
    for (int bits : {24, 36, 48}) {
        SCOPED_TRACE(bits);
        const PackedDib image = Colour(5, 3, bits);
        ASSERT_EQ(WriteFitsColor(Path(), image, {}, FitsWriteOptions{.stretch = false}), 0);
        {
            Opened o(Path());
            EXPECT_EQ(o.Axes(), (std::vector<long>{5, 3, 3}));
            EXPECT_EQ(o.Text("COLORTYP"), "RGB");
            EXPECT_EQ(o.Text("ROWORDER"), "BOTTOM-UP");
            // BITDEPTH counts the bits of one sample: 12 for a 36-bit picture and 16 for a 48-bit
            // one. At 24 bits the keyword is absent.
            EXPECT_EQ(o.Has("BITDEPTH"), bits != 24);
            if (bits != 24) {
                EXPECT_EQ(o.Number("BITDEPTH"), bits / 3) << "the bits of a sample, as for grey";
            }
            // The first plane is red, channel 2. At the bottom row y 2 and x 1 it holds 2000 + 20
            // + 1 = 2021, which folds to 13 for 24 bits. Plane 3 is blue, and its top row holds 1.
            EXPECT_EQ(o.Pixel(2, 1, 1), bits == 24 ? 2021 % 251 : 2021); // red of the bottom row
            EXPECT_EQ(o.Pixel(2, 3, 3), 1);                              // blue of the top row
        }
        PackedDib back = ReadFitsFile(Path());
        ASSERT_TRUE(back);
        EXPECT_EQ(back.bitCount(), bits);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(back.topRow(y), image.topRow(y), image.stride()), 0) << y;
    }
}

// A grey picture (an opened grey FITS, a mono SER frame) is written as a 2-D grey image; a colour
// camera's frames keep three planes.
TEST_F(FitsTest, GreyPicturesBecomeTwoDimensionalImages) {
    for (int bits : {24, 36, 48}) {
        SCOPED_TRACE(bits);
        PackedDib image = Colour(4, 4, bits);
        // Copying channel 0 over the other two makes the picture grey in content while it keeps
        // its three-channel layout. The writer has to find that out from the samples.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 1; c < 3; ++c) {
                    if (bits == 24)
                        image.row(y)[3 * x + c] = image.row(y)[3 * x];
                    else
                        reinterpret_cast<std::uint16_t*>(image.row(y))[3 * x + c] =
                            reinterpret_cast<const std::uint16_t*>(image.row(y))[3 * x];
                }
        ASSERT_EQ(WriteFitsColor(Path(), image, {}, FitsWriteOptions{.stretch = false}), 0);
        {
            Opened o(Path());
            EXPECT_EQ(o.Axes(), (std::vector<long>{4, 4}));
            EXPECT_EQ(o.EquivType(), bits == 24 ? BYTE_IMG : USHORT_IMG);
            EXPECT_EQ(o.Text("ROWORDER"), "BOTTOM-UP");
            EXPECT_FALSE(o.Has("COLORTYP"));
        }
        // What comes back has one sample a pixel, and asking the helpers for channel 2 covers
        // that. The source still has three equal ones, so its first is taken as the expected
        // value.
        const PackedDib back = ReadFitsFile(Path());
        ASSERT_TRUE(back);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(bits == 24 ? Narrow(back, y, x, 2) : Wide(back, y, x, 2),
                          bits == 24 ? image.row(y)[3 * x] : Wide(image, y, x, 0));
        // The option turns the reduction off: the same grey content then stays three planes.
        ASSERT_EQ(WriteFitsColor(Path("cube.fits"), image, {}, FitsWriteOptions{.greyAsOnePlane = false}), 0);
        EXPECT_EQ(Opened(Path("cube.fits")).Axes(), (std::vector<long>{4, 4, 3}));
    }
}

// Grey pictures of 9 to 16 bits and mono frames through the colour writer, as Save As calls it.
TEST_F(FitsTest, DeepGreyPicturesAreWritten) {
    for (DWORD compression : {DWORD(BI_RGB), kFourCC_YYYY})
        for (int bits : {10, 12, 16}) {
            SCOPED_TRACE(testing::Message() << bits << " " << compression);
            const PackedDib image = Samples16(6, 5, bits, compression);
            // CanWriteFits has to agree with the writer, so each combination is asked first and
            // then really written.
            ASSERT_TRUE(CanWriteFits(image));
            ASSERT_EQ(WriteFitsColor(Path(), image, {}, FitsWriteOptions{.stretch = false}), 0);
            Opened o(Path());
            EXPECT_EQ(o.Axes(), (std::vector<long>{6, 5}));
            // The bottom row is y 4 and column 3 is x 2, so 402 is expected. All samples here lie
            // below 1024, so the remainder does not change them even at 10 bits.
            EXPECT_EQ(o.Pixel(3, 1), (100 * 4 + 2) % (1 << bits)); // row 1 is the bottom
            const PackedDib back = ReadFitsFile(Path());
            ASSERT_TRUE(back);
            EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(back.topRow(0))[2],
                      reinterpret_cast<const std::uint16_t*>(image.topRow(0))[2]);
        }
}

TEST_F(FitsTest, ImagesItCannotHoldMakeNoFile) {
    PackedDib palette = PackedDib::Create(4, 4, 8);
    // One coloured entry is enough to make the 8-bit picture more than grey. Its indices cannot be
    // written as brightness, so it is refused like the 32-bit and 4-bit pictures.
    palette.colorTable()[3].rgbRed = 200;
    EXPECT_EQ(WriteFitsColor(Path(), PackedDib::Create(4, 4, 32), {}, {}), kFitsNotImplemented);
    EXPECT_EQ(WriteFitsColor(Path(), PackedDib::Create(4, 4, 4), {}, {}), kFitsNotImplemented);
    EXPECT_EQ(WriteFitsColor(Path(), palette, {}, {}), kFitsNotImplemented);
    // All three calls used the same path, so one look proves that none of them left a file, not
    // even an empty one.
    EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(FitsTest, KeywordsFollowTheFieldList) {
    AllFields fields;
    // The names are those of fields, not of FITS keywords. Switching off exposure removes EXPOSURE
    // but leaves EXPTIME, and ybinning removes one of the two keywords that a single binning value
    // fills.
    fields.disabled = {"exposure", "ybinning"};
    // Further keywords carry their value as text together with a kind; the kind decides whether
    // 47.5 and 12 arrive as numbers or Ana as a string.
    fields.further = {{"SITELAT", FitsKeywordRecord::Kind::Real, "47.5", ""},
                      {"FRAMES", FitsKeywordRecord::Kind::Integer, "12", ""},
                      {"OBSERVER", FitsKeywordRecord::Kind::Text, "Ana", ""}};
    // Only some values are set. The pixel height and the target temperature are left out, and the
    // checks for YPIXSZ and SET-TEMP below expect no card at all instead of a zero.
    FitsCaptureValues v;
    v.exposureSeconds = 0.25;
    v.gain = 120;
    v.model = "Cam 1";
    v.pixelWidth = 3.75f;
    v.binning = 2;
    v.observationDate = "2026-12-13T10:00:00";
    v.object = "M42";
    v.sensorTemperature = "-10.5";
    v.imageType = "Light";
    v.timestamp = 1234567890123LL;
    v.frameCounter = 7;
    ASSERT_EQ(WriteFitsColor(Path(), GreyRamp8(4, 4), v, FitsWriteOptions{.fields = &fields}), 0);
    Opened o(Path());
    EXPECT_EQ(o.Text("DATE-OBS"), "2026-12-13T10:00:00");
    EXPECT_EQ(o.Number("EXPTIME"), 0.25);
    EXPECT_FALSE(o.Has("EXPOSURE"));
    EXPECT_EQ(o.Number("GAIN"), 120);
    EXPECT_FLOAT_EQ(float(o.Number("XPIXSZ")), 3.75f);
    EXPECT_FALSE(o.Has("YPIXSZ"));
    EXPECT_EQ(o.Number("XBINNING"), 2);
    EXPECT_FALSE(o.Has("YBINNING"));
    EXPECT_EQ(o.Text("INSTRUME"), "Cam 1");
    EXPECT_EQ(o.Text("OBJECT"), "M42");
    // The temperature is given as text but must be stored as a number.
    EXPECT_EQ(o.Number("CCD-TEMP"), -10.5);
    EXPECT_FALSE(o.Has("SET-TEMP"));
    EXPECT_EQ(o.Text("IMAGETYP"), "Light");
    EXPECT_EQ(o.Text("CREATOR"), "Scope V1.0.1.20261213");
    EXPECT_EQ(o.Text("SWCREATE"), "Scope V1.0.1.20261213");
    // 1234567890123 is below 2^53, so a double holds it exactly and comparing for equality is
    // sound.
    EXPECT_EQ(o.Number("TIMESTAM"), 1234567890123.0);
    EXPECT_EQ(o.Number("SEQUENCE"), 7);
    EXPECT_EQ(o.Number("SITELAT"), 47.5);
    EXPECT_EQ(o.Number("FRAMES"), 12);
    EXPECT_EQ(o.Text("OBSERVER"), "Ana");

    // With keywords switched off, the capture values must not reach the file even though the same
    // fields and values are passed.
    ASSERT_EQ(WriteFitsColor(Path("none.fits"), GreyRamp8(4, 4), v,
                             FitsWriteOptions{.keywords = false, .fields = &fields}),
              0);
    Opened none(Path("none.fits"));
    EXPECT_FALSE(none.Has("GAIN"));
}

TEST_F(FitsTest, RiceRoundTripsOfEveryKind) {
    // Compression 2 is Rice. A width of 33 is one more than a Rice block of 32 values, so tiles of
    // single rows end in a block of one value. The last sample is 10 * 16 + 32 = 192, still within
    // a byte.
    ASSERT_EQ(WriteFitsColor(Path("g.fits"), GreyRamp8(33, 17), {}, FitsWriteOptions{.compression = 2}), 0);
    PackedDib grey = ReadFitsFile(Path("g.fits"));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey.topRow(16)[32], 10 * 16 + 32);
    const PackedDib colour = Colour(33, 17, 48);
    ASSERT_EQ(WriteFitsColor(Path("c.fits"), colour, {}, FitsWriteOptions{.compression = 2}), 0);
    PackedDib back = ReadFitsFile(Path("c.fits"));
    ASSERT_TRUE(back);
    for (int y = 0; y < 17; ++y)
        ASSERT_EQ(std::memcmp(back.topRow(y), colour.topRow(y), colour.stride()), 0) << y;
}

// Taller than one band of the reader, with a part band at the end; written by plain cfitsio calls,
// uncompressed and in each tile compression, 8 and 16 bits.
TEST_F(FitsTest, TallGreyImagesReadEveryRowInPlace) {
    constexpr int kWidth = 37, kHeight = 700;
    for (int bitpix : {BYTE_IMG, USHORT_IMG})
        for (int method : {0, RICE_1, GZIP_1, HCOMPRESS_1}) {
            SCOPED_TRACE(testing::Message() << "bitpix " << bitpix << " method " << method);
            // The row here is the FITS row counted from 0, which is also the memory row of the
            // result. Neighbouring rows differ in every column, so a shifted or repeated band
            // shows. The 8-bit pattern repeats after 256 rows; the 16-bit one does not within 700.
            auto sample = [bitpix](int x, int row) {
                return bitpix == BYTE_IMG ? (x * 5 + row * 3) % 256 : (x * 911 + row * 97) % 65536;
            };
            std::vector<std::uint16_t> wide;
            std::vector<std::uint8_t> narrow;
            for (int row = 0; row < kHeight; ++row)
                for (int x = 0; x < kWidth; ++x) {
                    wide.push_back(std::uint16_t(sample(x, row)));
                    narrow.push_back(std::uint8_t(sample(x, row)));
                }
            fs::remove(Path());
            int status = 0;
            fitsfile* f = nullptr;
            long axes[2] = {kWidth, kHeight};
            fits_create_diskfile(&f, Path().c_str(), &status);
            // The compression has to be chosen before the image is created, as it decides whether
            // an image or a table of tiles is laid out. Method 0 skips the call and gives a plain
            // file.
            if (method)
                fits_set_compression_type(f, method, &status);
            fits_create_img(f, bitpix, 2, axes, &status);
            if (bitpix == BYTE_IMG)
                fits_write_img(f, TBYTE, 1, LONGLONG(narrow.size()), narrow.data(), &status);
            else
                fits_write_img(f, TUSHORT, 1, LONGLONG(wide.size()), wide.data(), &status);
            fits_close_file(f, &status);
            ASSERT_EQ(status, 0);

            const PackedDib back = ReadFitsFile(Path());
            ASSERT_TRUE(back);
            ASSERT_EQ(back.bitCount(), bitpix == BYTE_IMG ? 8 : 16);
            // Mismatches are counted, so that a broken band gives one failure with a number
            // instead of up to 37 * 700 = 25900 messages.
            int wrong = 0;
            for (int row = 0; row < kHeight; ++row)
                for (int x = 0; x < kWidth; ++x) {
                    // FITS row 1 is the bottom row, the first in memory.
                    const int got = bitpix == BYTE_IMG ? Narrow(back, row, x, 0) : Wide(back, row, x, 0);
                    wrong += got != sample(x, row);
                }
            EXPECT_EQ(wrong, 0);
        }
}

TEST_F(FitsTest, TileCompressionRoundTripsLosslessly) {
    const PackedDib image = Samples16(40, 30, 16, BI_RGB);
    // The codes are 1 for GZIP, 2 for Rice and 3 for HCOMPRESS.
    for (int code : {1, 2, 3}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(WriteFitsMono(Path(), image, {}, FitsWriteOptions{.compression = code}), 0);
        {
            Opened o(Path());
            int status = 0;
            int hdus = 0;
            fits_get_num_hdus(o.f, &hdus, &status);
            // Two units are expected, the empty primary one and the table that holds the tiles.
            // The second check makes sure the samples were really compressed, as the pixels would
            // also match in a plain file.
            EXPECT_EQ(hdus, 2);
            fits_movabs_hdu(o.f, 2, nullptr, &status);
            EXPECT_TRUE(fits_is_compressed_image(o.f, &status));
        }
        PackedDib back = ReadFitsFile(Path());
        ASSERT_TRUE(back);
        for (int y = 0; y < 30; y += 7)
            for (int x = 0; x < 40; x += 9)
                EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(back.topRow(y))[x], (100 * y + x) % 65536);
    }
}

TEST_F(FitsTest, NamesAreTakenLiterally) {
    // In cfitsio's extended file names, brackets select a unit or filter columns, parentheses name
    // an output and a leading ! means overwrite. Each name must reach the disk unchanged and be
    // read back under the same name.
    for (const char* name : {"scan(1).fits", "a.fits[1]", "!bang.fits", "b.fits[col X]"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(WriteFitsColor(Path(name), GreyRamp8(4, 4), {}, {}), 0);
        EXPECT_TRUE(fs::exists(Path(name)));
        EXPECT_TRUE(ReadFitsFile(Path(name)));
    }
    // Only the four files: no work file or folder stayed behind, nothing else was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()), 4);
}

TEST_F(FitsTest, OverwritesAndKeepsTheOldFileOnFailure) {
    ASSERT_EQ(WriteFitsColor(Path(), GreyRamp8(4, 4), {}, {}), 0);
    // The second picture differs from the first in its layout too, so replacing a file does not
    // depend on the old size or type.
    ASSERT_EQ(WriteFitsColor(Path(), Colour(4, 4, 24), {}, {}), 0);
    const std::vector<std::uint8_t> before = testsupport::ReadFileBytes(Path());
    AllFields bad;
    // A FITS keyword has at most 8 characters and may hold neither a blank nor a !, so writing
    // this card fails. The old file must come through byte for byte, and the single folder entry
    // shows that no work file is left.
    bad.further = {{"NOT A KEY!", FitsKeywordRecord::Kind::Text, "x", ""}};
    EXPECT_NE(WriteFitsColor(Path(), GreyRamp8(4, 4), {}, FitsWriteOptions{.fields = &bad}), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(Path()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()), 1);
    EXPECT_NE(WriteFitsColor(Path("no/such/folder.fits"), GreyRamp8(4, 4), {}, {}), 0);
    // The rename over a folder fails at the very end: the folder and its content stay.
    fs::create_directories(Path("folder.fits") / "inside");
    EXPECT_NE(WriteFitsColor(Path("folder.fits"), GreyRamp8(4, 4), {}, {}), 0);
    EXPECT_TRUE(fs::is_directory(Path("folder.fits") / "inside"));
    // The two entries are the picture from the start of the test and the folder itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()), 2);
}

TEST_F(FitsTest, FrameDispatchPicksTheWriter) {
    // This function reports success as true, unlike the two writers, which return 0. The Bayer
    // code leads to a file with its mosaic keyword, the 24-bit picture to three planes, and 32
    // bits are refused.
    EXPECT_TRUE(WriteFitsFromFrameMetadata(Samples16(8, 6, 12, kFourCC_GBRG), {}, false, 0, false,
                                           Path("raw.fits"), nullptr));
    EXPECT_EQ(Opened(Path("raw.fits")).Text("COLORTYP"), "GBRG");
    EXPECT_TRUE(WriteFitsFromFrameMetadata(Colour(8, 6, 24), {}, false, 0, false, Path("rgb.fits"), nullptr));
    EXPECT_EQ(Opened(Path("rgb.fits")).Axes(), (std::vector<long>{8, 6, 3}));
    EXPECT_FALSE(WriteFitsFromFrameMetadata(PackedDib::Create(8, 6, 32), {}, false, 0, false, Path("x.fits"),
                                            nullptr));
}

TEST_F(FitsTest, WhatWeWritePassesFitsverify) {
    if (std::system("command -v fitsverify >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "fitsverify is not installed";
    // Nothing is disabled, so these files carry the keywords of every field that has a value,
    // which gives the checker as many cards as possible to judge.
    AllFields fields;
    FitsCaptureValues v;
    v.exposureSeconds = 1.5;
    v.gain = 3;
    v.observationDate = "2026-12-13T10:00:00";
    v.digitisationDate = "2026-12-13T10:00:01";
    v.timestamp = 5;
    ASSERT_EQ(WriteFitsColor(Path("g8.fits"), GreyRamp8(9, 7), v, FitsWriteOptions{.fields = &fields}), 0);
    ASSERT_EQ(WriteFitsMono(Path("raw12.fits"), Samples16(8, 6, 12, kFourCC_RGGB), v,
                            FitsWriteOptions{.stretch = false, .fields = &fields}),
              0);
    ASSERT_EQ(WriteFitsColor(Path("rgb.fits"), Colour(9, 7, 24), v, FitsWriteOptions{.fields = &fields}), 0);
    ASSERT_EQ(WriteFitsColor(Path("rgb48.fits"), Colour(9, 7, 48), v, FitsWriteOptions{.fields = &fields}),
              0);
    ASSERT_EQ(WriteFitsMono(Path("rice.fits"), Samples16(40, 30, 16, BI_RGB), v,
                            FitsWriteOptions{.compression = 2, .fields = &fields}),
              0);
    ASSERT_EQ(WriteFitsMono(Path("gzip.fits"), Samples16(40, 30, 12, kFourCC_YYYY), v,
                            FitsWriteOptions{.compression = 1, .stretch = false, .fields = &fields}),
              0);
    ASSERT_EQ(WriteFitsColor(Path("hcomp.fits"), GreyRamp8(40, 30), v, FitsWriteOptions{.compression = 3}),
              0);
    ASSERT_EQ(WriteFitsColor(Path("rgb36.fits"), Colour(9, 7, 36), v, FitsWriteOptions{.fields = &fields}),
              0);
    for (const char* name : {"g8.fits", "raw12.fits", "rgb.fits", "rgb48.fits", "rice.fits", "gzip.fits",
                             "hcomp.fits", "rgb36.fits"}) {
        SCOPED_TRACE(name);
        const std::string command = "fitsverify -q -e '" + Path(name).string() + "' >/dev/null 2>&1";
        // fitsverify reports errors through its exit status, so its output can be thrown away.
        // Between them the files cover grey, raw, colour of three depths and the three
        // compressions.
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

} // namespace

namespace {

// A primary header of raw cards, padded to whole 2880-byte blocks, followed by one block of data.
std::vector<std::uint8_t> HeaderBlocks(const std::vector<std::string>& cards) {
    // Each card is padded with blanks and then cut to exactly 80 characters, so short and long
    // texts both keep the grid. Two axes give 5 cards and END, 480 characters, which round up to
    // one block; 120 axes give 124 cards, 9920 characters, and so four blocks.
    std::string text;
    for (const std::string& card : cards)
        text += (card + std::string(80, ' ')).substr(0, 80);
    text += (std::string("END") + std::string(80, ' ')).substr(0, 80);
    text.resize((text.size() + 2879) / 2880 * 2880, ' ');
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(bytes.size() + 2880, 0);
    return bytes;
}

std::string Card(const std::string& key, const std::string& value) {
    // The name fills 8 columns, the value indicator columns 9 and 10, and a short value ends in
    // column 30. The size is compared before subtracting, because the difference is unsigned and
    // would wrap for a value over 20 characters, which simply starts in column 11.
    std::string name = (key + "        ").substr(0, 8);
    return name + "= " + std::string(value.size() < 20 ? 20 - value.size() : 0, ' ') + value;
}

// The fixture with one card of its image header replaced, or added before its END.
std::vector<std::uint8_t> WithCard(std::vector<std::uint8_t> bytes, const std::string& key,
                                   const std::string& value) {
    const std::string card = (Card(key, value) + std::string(80, ' ')).substr(0, 80);
    const std::string name = (key + "        ").substr(0, 8),
                      end = (std::string("END") + std::string(77, ' '));
    // The search starts behind the first block, which holds the primary header, and moves card by
    // card. Two whole cards have to be left, because END may need to move one place further.
    for (std::size_t at = 2880; at + 160 <= bytes.size(); at += 80) {
        const std::string here(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 80));
        // Reaching END means that the keyword does not occur. END is copied one card further
        // before the new card takes its place, in that order, or the header would lose its end.
        // This needs a blank card behind END.
        if (here == end)
            std::copy(end.begin(), end.end(), bytes.begin() + std::ptrdiff_t(at + 80)); // over blank padding
        // The name is compared with its padding to 8 characters, so ZTILE1 does not match ZTILE10.
        // Only the first match is replaced.
        if (here.starts_with(name) || here == end) {
            std::copy(card.begin(), card.end(), bytes.begin() + std::ptrdiff_t(at));
            break;
        }
    }
    return bytes;
}

// cfitsio words a failed integer conversion with up to 30 characters of the value into a buffer that
// holds 28 (a crash under the checked string functions); such values are refused before it reads them,
// and one this reader reads itself is ignored.
TEST(FitsHeaderCheck, RefusesLongValuesCfitsioWouldReadAsIntegers) {
    QTemporaryDir dir;
    const fs::path path = fs::path(dir.path().toStdString()) / "h.fits";
    const std::vector<std::uint8_t> fixture =
        testsupport::ReadFileBytes(fs::path(SCOPE_FILES_FIXTURES) / "fpack_rice_u16.fits");
    struct Case {
        const char* what;
        const char* key;
        std::string value;
        bool picture;
    };
    const std::string longText = "'" + std::string(40, 'a') + "'";
    // The first row writes the value the fixture should work with and shows that patching a card
    // does no harm by itself. The hexadecimal length is 33 characters long though its value is 4,
    // so its length in text is what counts. BITDEPTH is the exception: a bad value is dropped and
    // the picture still appears.
    const Case cases[] = {
        {"the fixture", "ZVAL1", "32", true},
        {"a hexadecimal axis length", "ZNAXIS1", "0x" + std::string(30, '0') + "4", false},
        {"a tile size of 29 digits", "ZTILE1", std::string(29, '9'), false},
        {"a long string for a blank", "BLANK", longText, false},
        {"a long string for a dither seed", "ZDITHER0", longText, false},
        {"a long significant-bit count", "BITDEPTH", longText, true},
        {"a significant-bit count", "BITDEPTH", "12", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFileBytes(path, WithCard(fixture, c.key, c.value));
        EXPECT_EQ(bool(ReadFitsFile(path)), c.picture); // and none crashes
    }
}

// cfitsio crashes on an axis count somewhat above 100; such headers, and ones whose axes or sample
// size make no sense, are refused before it parses them.
TEST(FitsHeaderCheck, RefusesHeadersCfitsioCannotParse) {
    QTemporaryDir dir;
    const fs::path path = fs::path(dir.path().toStdString()) / "h.fits";
    // The axis count and the number of length cards are separate arguments, so a header can
    // promise three axes and give two lengths. Each length is 1, which keeps the data within the
    // single block that follows.
    auto header = [](int naxis, const std::string& bitpix, int lengths) {
        std::vector<std::string> cards{Card("SIMPLE", "T"), Card("BITPIX", bitpix),
                                       Card("NAXIS", std::to_string(naxis))};
        for (int i = 1; i <= lengths; ++i)
            cards.push_back(Card("NAXIS" + std::to_string(i), "1"));
        return HeaderBlocks(cards);
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool sane;
        bool picture;
    };
    // The two results are separate: 99 axes pass the header check but give no picture, while the
    // refused headers fail both. In the last row the = of ZIMAGE stands in column 10 instead of 9,
    // and the card must still count, so that the zero in ZTILE2 is found.
    const Case cases[] = {
        {"2 axes", header(2, "8", 2), true, true},
        {"99 axes", header(99, "8", 99), true, false},
        {"120 axes", header(120, "8", 120), false, false},
        {"200 axes", header(200, "16", 200), false, false},
        {"999 axes", header(999, "8", 999), false, false},
        {"an axis without its length", header(3, "8", 2), false, false},
        {"sample size 12", header(2, "12", 2), false, false},
        {"a zero tile size behind a late value indicator",
         HeaderBlocks({Card("SIMPLE", "T"), Card("BITPIX", "8"), Card("NAXIS", "0"),
                       "ZIMAGE   =                   T", Card("ZBITPIX", "16"), Card("ZNAXIS", "2"),
                       Card("ZNAXIS1", "4"), Card("ZNAXIS2", "4"), Card("ZTILE1", "4"), Card("ZTILE2", "0")}),
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(FitsHeadersAreSane(path), c.sane);
        EXPECT_EQ(bool(ReadFitsFile(path)), c.picture); // and none crashes
    }
}

// Which read keywords a picture saved again keeps, and on what condition.
TEST(FitsKeptKeywords, KeywordsAreKeptByWhatTheyDescribe) {
    using U = FitsKeywordUse;
    // Never covers what describes the stored form of the samples or is written anew with each
    // file, PixelGrid what holds while the pixels keep their places, and SampleValues the unit of
    // the samples. Near misses guard the patterns: A_ORDER and CD1_2 belong to the grid, but
    // A_SIDE and a bare CD are ordinary keywords. A letter behind a name, as in CRVAL2A, does not
    // change its group.
    const std::pair<const char*, FitsKeywordUse> cases[] = {
        {"DATE-OBS", U::Kept},
        {"EXPTIME", U::Kept},
        {"OBJECT", U::Kept},
        {"INSTRUME", U::Kept},
        {"HISTORY", U::Kept},
        {"COMMENT", U::Kept},
        {"", U::Kept},
        {"XBINNING", U::Kept},
        {"EQUINOX", U::Kept},
        {"RADESYS", U::Kept},
        {"A_SIDE", U::Kept},
        {"CD", U::Kept},
        {"SIMPLE", U::Never},
        {"BITPIX", U::Never},
        {"NAXIS", U::Never},
        {"NAXIS3", U::Never},
        {"BZERO", U::Never},
        {"BSCALE", U::Never},
        {"BLANK", U::Never},
        {"EXTEND", U::Never},
        {"CHECKSUM", U::Never},
        {"DATAMAX", U::Never},
        {"ROWORDER", U::Never},
        {"BAYERPAT", U::Never},
        {"BITDEPTH", U::Never},
        {"ZNAXIS2", U::Never},
        {"ZTILE1", U::Never},
        {"TFORM1", U::Never},
        {"CRPIX1", U::PixelGrid},
        {"CRVAL2A", U::PixelGrid},
        {"CD1_2", U::PixelGrid},
        {"PC2_1", U::PixelGrid},
        {"A_ORDER", U::PixelGrid},
        {"B_2_0", U::PixelGrid},
        {"WCSAXES", U::PixelGrid},
        {"WCSNAMEB", U::PixelGrid},
        {"XORGSUBF", U::PixelGrid},
        {"BUNIT", U::SampleValues},
    };
    for (const auto& [name, use] : cases)
        EXPECT_EQ(ClassifyFitsKeyword(name), use) << name;
}

} // namespace
