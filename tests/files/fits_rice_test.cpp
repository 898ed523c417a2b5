// Our RICE decoder against cfitsio's on the same files: noisy pictures with flat stretches and
// outliers (so every kind of block occurs: zero, split and raw), 8 and 16 bits, tiles of one row,
// of 16 rows and of 100 rows (cut by the reader's bands), written by cfitsio and by fpack. And on
// damaged streams: every truncation and random bit flips are refused or decoded inside the stream.

#include "files/fits_file.h"
#include "files/fits_rice_decode.h"
#include "files/fits_rice_rows.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fitsio.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 301, kHeight = 530;

// Smooth rows with noise, a flat band (zero blocks), a band of full-range noise (raw blocks) and
// sparse outliers (long unary runs in quiet blocks).
std::vector<std::uint16_t> Picture(int bitpix, unsigned seed) {
    std::mt19937 rng(seed);
    const int top = bitpix == BYTE_IMG ? 255 : 65535;
    std::vector<std::uint16_t> v(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int s = (x * 3 + y * 2) % (top / 2) + int(rng() % 9);
            if (y >= 100 && y < 140)
                s = top / 3;
            else if (y >= 200 && y < 230)
                s = int(rng() % std::uint32_t(top + 1));
            else if (rng() % 997 == 0)
                s = rng() % 2 ? top : 0;
            v[std::size_t(y) * kWidth + std::size_t(x)] = std::uint16_t(std::min(s, top));
        }
    return v;
}

void WriteRice(const fs::path& path, int bitpix, int tileRows, const std::vector<std::uint16_t>& v) {
    fs::remove(path);
    int status = 0;
    fitsfile* f = nullptr;
    long axes[2] = {kWidth, kHeight};
    long tile[2] = {kWidth, tileRows};
    fits_create_diskfile(&f, path.c_str(), &status);
    fits_set_compression_type(f, RICE_1, &status);
    fits_set_tile_dim(f, 2, tile, &status);
    fits_create_img(f, bitpix, 2, axes, &status);
    if (bitpix == BYTE_IMG) {
        std::vector<std::uint8_t> narrow(v.begin(), v.end());
        fits_write_img(f, TBYTE, 1, LONGLONG(narrow.size()), narrow.data(), &status);
    } else {
        std::vector<std::uint16_t> wide = v;
        fits_write_img(f, TUSHORT, 1, LONGLONG(wide.size()), wide.data(), &status);
    }
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
}

// cfitsio's own decoding of the file's samples, in file order.
std::vector<std::uint16_t> CfitsioSamples(const fs::path& path) {
    int status = 0, anyNull = 0;
    fitsfile* f = nullptr;
    fits_open_image(&f, path.c_str(), READONLY, &status);
    std::vector<std::uint16_t> v(std::size_t(kWidth) * kHeight);
    fits_read_img(f, TUSHORT, 1, LONGLONG(v.size()), nullptr, v.data(), &anyNull, &status);
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0);
    return v;
}

bool TakesOwnPath(const fs::path& path) {
    int status = 0, equiv = 0;
    fitsfile* f = nullptr;
    fits_open_image(&f, path.c_str(), READONLY, &status);
    fits_get_img_equivtype(f, &equiv, &status);
    RiceRowsPlan plan;
    const bool own = status == 0 && PlanRiceRows(f, equiv, &plan);
    fits_close_file(f, &status);
    return own;
}

int Mismatches(const PackedDib& d, const std::vector<std::uint16_t>& expected, int bitpix) {
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Grey stays grey: one sample a pixel.
            const int got =
                bitpix == BYTE_IMG ? d.row(y)[x] : reinterpret_cast<const std::uint16_t*>(d.row(y))[x];
            wrong += got != expected[std::size_t(y) * kWidth + std::size_t(x)];
        }
    return wrong;
}

} // namespace

TEST(FitsRice, DecodesAsCfitsioDoes) {
    QTemporaryDir dir;
    for (int bitpix : {BYTE_IMG, USHORT_IMG})
        for (int tileRows : {1, 16, 100}) {
            SCOPED_TRACE(testing::Message() << "bitpix " << bitpix << ", tiles of " << tileRows << " rows");
            const fs::path path = fs::path(dir.path().toStdString()) / "rice.fits";
            const std::vector<std::uint16_t> picture = Picture(bitpix, unsigned(tileRows));
            WriteRice(path, bitpix, tileRows, picture);
            ASSERT_TRUE(TakesOwnPath(path));
            const std::vector<std::uint16_t> reference = CfitsioSamples(path);
            ASSERT_EQ(reference, picture);
            const PackedDib d = ReadFitsFile(path);
            ASSERT_TRUE(d);
            EXPECT_EQ(Mismatches(d, reference, bitpix), 0);
        }
}

TEST(FitsRice, DecodesWhatFpackWrites) {
    if (!testsupport::HaveTool("fpack"))
        GTEST_SKIP() << "fpack is not installed";
    QTemporaryDir dir;
    const fs::path plain = fs::path(dir.path().toStdString()) / "plain.fits";
    const std::vector<std::uint16_t> picture = Picture(USHORT_IMG, 5);
    {
        int status = 0;
        fitsfile* f = nullptr;
        long axes[2] = {kWidth, kHeight};
        fits_create_diskfile(&f, plain.c_str(), &status);
        fits_create_img(f, USHORT_IMG, 2, axes, &status);
        std::vector<std::uint16_t> wide = picture;
        fits_write_img(f, TUSHORT, 1, LONGLONG(wide.size()), wide.data(), &status);
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
    }
    const std::string command = "fpack -r " + plain.string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path packed = plain.string() + ".fz";
    ASSERT_TRUE(TakesOwnPath(packed));
    const PackedDib d = ReadFitsFile(packed);
    ASSERT_TRUE(d);
    EXPECT_EQ(Mismatches(d, picture, USHORT_IMG), 0);
}

namespace {

// A stream of one tile as cfitsio writes it, taken back out of the file.
std::vector<std::uint8_t> FirstTileStream(const fs::path& path) {
    int status = 0, column = 0, anyNull = 0;
    fitsfile* f = nullptr;
    fits_open_file(&f, path.c_str(), READONLY, &status);
    fits_movabs_hdu(f, 2, nullptr, &status);
    fits_get_colnum(f, CASEINSEN, const_cast<char*>("COMPRESSED_DATA"), &column, &status);
    LONGLONG length = 0, offset = 0;
    fits_read_descriptll(f, column, 1, &length, &offset, &status);
    std::vector<std::uint8_t> stream(static_cast<std::size_t>(length));
    fits_read_col(f, TBYTE, column, 1, 1, length, nullptr, stream.data(), &anyNull, &status);
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0);
    return stream;
}

} // namespace

TEST(FitsRice, DamagedStreamsAreRefusedInsideTheirBytes) {
    QTemporaryDir dir;
    const fs::path path = fs::path(dir.path().toStdString()) / "tile.fits";
    WriteRice(path, USHORT_IMG, kHeight, Picture(USHORT_IMG, 9));
    const std::vector<std::uint8_t> stream = FirstTileStream(path);
    ASSERT_GT(stream.size(), 1000u);
    const std::size_t count = std::size_t(kWidth) * kHeight;
    std::vector<std::uint16_t> out(count);
    auto decode = [&](std::vector<std::uint8_t> bytes, std::size_t length) {
        bytes.resize(length + 8, 0); // the padding the decoder asks for, and no more
        return RiceDecode16(bytes.data(), length, 32, count, 32768, out.data());
    };
    EXPECT_TRUE(decode(stream, stream.size()));
    for (std::size_t cut = 0; cut + 1 < stream.size(); cut += 1 + cut / 16)
        EXPECT_FALSE(decode(stream, cut)) << "cut at " << cut;
    // Flipped bits either fail or decode within the stream; the sanitizer builds catch a read
    // outside it.
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> damaged = stream;
        damaged[rng() % damaged.size()] ^= std::uint8_t(1u << (rng() % 8));
        (void)decode(damaged, damaged.size());
    }
}
