// The BITDEPTH keyword says how many bits of each 16-bit sample are used. Other programs write it
// too, and not always truthfully: samples above it prove it wrong, and then the picture takes the
// depth its samples need instead of being clipped at the keyword's.
#include "files/fits_file.h"
#include "sdk/imagefile/fotrix.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 8, kHeight = 6;

struct DepthCase {
    const char* what;
    int imageType;      // cfitsio's image type: USHORT_IMG is BITPIX 16 with BZERO 32768
    int planes;         // 1 or 3
    int keyword;        // BITDEPTH; 0: none
    const char* mosaic; // COLORTYP; empty: none
    bool rice;          // tile-compressed
    unsigned low, high; // every sample low, one pixel high (in every plane)
    int bitCount;       // of the picture read
};

// Written with plain cfitsio calls, as another program would.
void WriteFile(const fs::path& path, const DepthCase& c) {
    int status = 0;
    fitsfile* f = nullptr;
    fits_create_diskfile(&f, path.c_str(), &status);
    if (c.rice)
        fits_set_compression_type(f, RICE_1, &status);
    long axes[3] = {kWidth, kHeight, 3};
    fits_create_img(f, c.imageType, c.planes == 3 ? 3 : 2, axes, &status);
    if (c.keyword != 0) {
        long depth = c.keyword;
        fits_update_key(f, TLONG, "BITDEPTH", &depth, nullptr, &status);
    }
    if (*c.mosaic)
        fits_update_key(f, TSTRING, "COLORTYP", const_cast<char*>(c.mosaic), nullptr, &status);
    std::vector<unsigned short> samples(std::size_t(kWidth * kHeight * c.planes), std::uint16_t(c.low));
    for (int p = 0; p < c.planes; ++p)
        samples[std::size_t(p * kWidth * kHeight + 2 * kWidth + 2)] = std::uint16_t(c.high);
    fits_write_img(f, TUSHORT, 1, LONGLONG(samples.size()), samples.data(), &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
}

std::vector<std::uint16_t> Samples(const PackedDib& d) {
    const int perPixel = d.bitCount() <= 16 ? 1 : 3;
    std::vector<std::uint16_t> all;
    for (int y = 0; y < d.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(d.row(y));
        all.insert(all.end(), row, row + std::size_t(d.width() * perPixel));
    }
    return all;
}

} // namespace

TEST(FitsBitDepth, SamplesAboveAPrivateKeywordWinOverIt) {
    const DepthCase cases[] = {
        {"grey, keyword 12, samples to 65508", USHORT_IMG, 1, 12, "", false, 32768, 65508, 16},
        {"the same tile-compressed", USHORT_IMG, 1, 12, "", true, 32768, 65508, 16},
        {"grey of 32-bit integers", LONG_IMG, 1, 12, "", false, 32768, 65508, 16},
        {"grey, samples one bit over", USHORT_IMG, 1, 12, "", false, 100, 5000, 13},
        {"grey, keyword true", USHORT_IMG, 1, 12, "", false, 100, 4095, 12},
        {"grey, keyword true, compressed", USHORT_IMG, 1, 12, "", true, 100, 4095, 12},
        {"grey, no keyword", USHORT_IMG, 1, 0, "", false, 100, 4095, 16},
        {"colour, keyword 12", USHORT_IMG, 3, 12, "", false, 32768, 65508, 48},
        {"colour, keyword 12, true", USHORT_IMG, 3, 12, "", false, 100, 4000, 36},
        {"colour, older pixel form 36", USHORT_IMG, 3, 36, "", false, 32768, 65508, 48},
        {"colour, older pixel form 36, true", USHORT_IMG, 3, 36, "", false, 100, 4000, 36},
        {"mosaic, keyword 12", USHORT_IMG, 1, 12, "RGGB", false, 32768, 65508, 48},
    };
    QTemporaryDir dir;
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = fs::path(dir.path().toStdString()) / "depth.fits";
        fs::remove(path);
        WriteFile(path, c);
        const PackedDib d = ReadFitsFile(path);
        ASSERT_TRUE(d);
        EXPECT_EQ(d.bitCount(), c.bitCount);
        const std::vector<std::uint16_t> samples = Samples(d);
        const std::uint16_t largest = *std::max_element(samples.begin(), samples.end());
        if (*c.mosaic) {
            // Demosaiced from the samples as they are: the bright red site neither wraps nor clips.
            EXPECT_GE(largest, 60000);
            continue;
        }
        EXPECT_EQ(largest, c.high);
        EXPECT_EQ(std::count(samples.begin(), samples.end(), std::uint16_t(c.low)),
                  std::ptrdiff_t(samples.size()) - c.planes);
        // What the window shows: the low samples at their share of the picture's own range.
        const PackedDib shown = Fotrix_ConvertTo24(d);
        ASSERT_TRUE(shown);
        const int depth = c.planes == 3 ? c.bitCount / 3 : c.bitCount;
        const long want = std::lround(double(c.low) * 255.0 / double((1u << depth) - 1));
        EXPECT_EQ(long(shown.row(0)[0]), want);
    }
}
