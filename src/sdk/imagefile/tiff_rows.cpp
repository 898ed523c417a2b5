// Pixel rows of TIFF images through libtiff; see tiff_rows.h.

#include "sdk/imagefile/tiff_rows.h"

#include "sdk/imagefile/codec_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace fotrix {

// Both paths, tiled and stripped, hand sink a pointer into a local buffer that is overwritten or
// freed afterwards, so sink must use or copy the row before it returns. Rows are delivered while
// decoding goes on, so a false result can come after sink has already received some of them. Not
// every failure fills error.
bool ReadTiffRows(TIFF* tif, const TiffLayout& l, const TiffRowSink& sink, std::string& error,
                  std::uint64_t fileSize) {
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize <= 0)
        return false;
    if (TIFFIsTiled(tif)) {
        std::uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        const tmsize_t tileSize = TIFFTileSize(tif);
        if (tw == 0 || th == 0 || tileSize <= 0)
            return false;
        const std::size_t pixelBytes = std::size_t(l.spp) * l.bps / 8;
        // Tiles are joined side by side by copying bytes, which needs whole bytes a pixel: three
        // 8-bit samples make 3 bytes, while a single 12-bit sample is refused.
        if (pixelBytes == 0 || (std::size_t(l.spp) * l.bps) % 8 != 0) {
            error = "TIFF: tiled images of packed samples (not whole bytes a pixel) are not supported";
            return false;
        }
        // Tile sizes come from the file: refuse ones no file of this size can fill.
        const std::uint64_t bandBytes = std::uint64_t(lineSize) * std::min(th, l.height);
        // Both sizes are checked before any buffer is allocated from them. The band needs its own
        // check because it spans the whole image width, not just one tile.
        if (!DecodedSizeFits(std::uint64_t(tileSize), fileSize) || !DecodedSizeFits(bandBytes, fileSize)) {
            error = "TIFF: tile size larger than the file allows (damaged file)";
            return false;
        }
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileSize));
        std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
        for (std::uint32_t ty = 0; ty < l.height; ty += th) {
            // Assemble th scanlines from the tiles of this band, then store them.
            std::vector<std::uint8_t> band(static_cast<std::size_t>(bandBytes));
            for (std::uint32_t tx = 0; tx < l.width; tx += tw) {
                if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) < 0)
                    return false;
                // Edge tiles are decoded at full size, but only the part inside the image is
                // copied. With a width of 100 and tiles 64 wide, the second tile starts at 64 and
                // gives 36 columns, while its rows still lie tw pixels apart.
                const std::uint32_t cols = std::min(tw, l.width - tx);
                for (std::uint32_t r = 0; r < th && ty + r < l.height; ++r)
                    std::memcpy(band.data() + r * std::size_t(lineSize) + tx * pixelBytes,
                                tile.data() + r * tw * pixelBytes, cols * pixelBytes);
            }
            for (std::uint32_t r = 0; r < th && ty + r < l.height; ++r)
                sink(ty + r, band.data() + r * std::size_t(lineSize));
        }
        return true;
    }
    std::uint32_t rowsPerStrip = 0;
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) || rowsPerStrip == 0)
        rowsPerStrip = l.height;
    // libtiff's default for a missing tag is the largest 32-bit number, meaning one strip for the
    // whole image; the clamp turns that into l.height rows.
    rowsPerStrip = std::min(rowsPerStrip, l.height);
    const tmsize_t stripSize = TIFFStripSize(tif);
    if (stripSize <= 0 || !DecodedSizeFits(std::uint64_t(stripSize), fileSize))
        return false;
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripSize));
    const std::uint32_t strips = TIFFNumberOfStrips(tif);
    for (std::uint32_t s = 0; s < strips; ++s) {
        const std::uint32_t first = s * rowsPerStrip;
        if (first >= l.height)
            break;
        // The last strip may be short: 100 rows in strips of 32 leave strip 3 starting at row 96
        // with 4 rows, and only their bytes are requested.
        const std::uint32_t rows = std::min(rowsPerStrip, l.height - first);
        const tmsize_t want = tmsize_t(rows) * lineSize;
        const tmsize_t got = TIFFReadEncodedStrip(tif, s, strip.data(), want);
        // A decoding error (-1) and a strip with too few bytes both end here; a message already in
        // error is kept.
        if (got < want) {
            if (error.empty())
                error = "TIFF: the file ends before the image data (truncated or damaged file)";
            return false;
        }
        for (std::uint32_t r = 0; r < rows; ++r)
            sink(first + r, strip.data() + r * std::size_t(lineSize));
    }
    return true;
}

namespace {

// Copies the bytes instead of casting the pointer, because a byte buffer does not promise the
// alignment T needs.
template <typename T> double SampleAt(const std::uint8_t* row, std::uint32_t x) {
    T v;
    std::memcpy(&v, row + std::size_t(x) * sizeof(T), sizeof(T));
    return double(v);
}

// Sample x of a scanline as a number, whatever its stored type.
double NumericSample(const TiffLayout& l, const std::uint8_t* row, std::uint32_t x) {
    if (l.sampleFormat == SAMPLEFORMAT_IEEEFP)
        return l.bps == 32 ? SampleAt<float>(row, x) : SampleAt<double>(row, x);
    if (l.sampleFormat == SAMPLEFORMAT_INT)
        return l.bps == 8    ? SampleAt<std::int8_t>(row, x)
               : l.bps == 16 ? SampleAt<std::int16_t>(row, x)
                             : SampleAt<std::int32_t>(row, x);
    return SampleAt<std::uint32_t>(row, x);
}

} // namespace

// The accepted kinds must stay in step with NumericSample, which picks the C++ type from the same
// fields and reads whatever matches no earlier branch as 32-bit unsigned.
bool IsNumericGrey(const TiffLayout& l) {
    const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
    const bool kind = (l.sampleFormat == SAMPLEFORMAT_IEEEFP && (l.bps == 32 || l.bps == 64)) ||
                      (l.sampleFormat == SAMPLEFORMAT_INT && (l.bps == 8 || l.bps == 16 || l.bps == 32)) ||
                      (l.sampleFormat == SAMPLEFORMAT_UINT && l.bps == 32);
    return grey && kind && l.spp == 1;
}

bool ReadNumericGrey(TIFF* tif, const TiffLayout& l, PackedDib& image, std::string& error,
                     std::uint64_t fileSize) {
    // Two passes over the file's rows: the range first, then the samples, so that no copy of the
    // picture in its stored type is kept.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    // The range starts inverted, so the first finite sample sets both ends. NaN and infinities are
    // left out, since a single infinity would leave no usable scale.
    const bool ranged = ReadTiffRows(
        tif, l,
        [&](std::uint32_t, const std::uint8_t* row) {
            for (std::uint32_t x = 0; x < l.width; ++x) {
                const double v = NumericSample(l, row, x);
                if (std::isfinite(v)) {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
        },
        error, fileSize);
    if (!ranged)
        return false;
    // Signed 8-bit samples from -128 to 127 give 65535 / 255 = 257, so a sample of 0 becomes 128 *
    // 257 = 32896. A flat picture, or one without finite samples, gets scale 0 instead of a
    // division by zero and comes out as all zeros.
    const double scale = hi > lo ? 65535.0 / (hi - lo) : 0.0;
    return ReadTiffRows(
        tif, l,
        [&](std::uint32_t y, const std::uint8_t* row) {
            auto* out = reinterpret_cast<std::uint16_t*>(image.topRow(int(y)));
            for (std::uint32_t x = 0; x < l.width; ++x) {
                const double v = NumericSample(l, row, x);
                // The test must come before lround, whose result for NaN or infinity is
                // unspecified.
                out[x] = std::isfinite(v) ? std::uint16_t(std::lround((v - lo) * scale)) : 0;
            }
        },
        error, fileSize);
}

bool IsSeparateColour(const TiffLayout& l) {
    return l.planar == PLANARCONFIG_SEPARATE && l.photometric == PHOTOMETRIC_RGB && l.spp >= 3 &&
           l.sampleFormat == SAMPLEFORMAT_UINT && (l.bps == 8 || l.bps == 16);
}

bool ReadSeparateColour(TIFF* tif, const TiffLayout& l, PackedDib& image, std::string& error) {
    if (TIFFIsTiled(tif)) {
        error = "TIFF: tiled images with separate color planes are not supported";
        return false;
    }
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    // With separate planes a scanline holds one sample a pixel, so 1000 pixels of 16 bits need
    // 2000 bytes; a shorter line would be read past its end below.
    if (lineSize < tmsize_t(std::uint64_t(l.width) * l.bps / 8))
        return false;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
    // Planes are read one after the other, each row in order, as libtiff reads compressed strips.
    for (std::uint16_t plane = 0; plane < 3; ++plane) {
        // Plane 0 (red) goes to offset 2 and plane 2 (blue) to offset 0. Each pass fills one
        // sample of every pixel, so the picture is complete only after the third; further planes,
        // such as alpha, are not read.
        const int at = 2 - plane; // rows of the picture hold blue, green, red
        for (std::uint32_t y = 0; y < l.height; ++y) {
            if (TIFFReadScanline(tif, line.data(), y, plane) < 0)
                return false;
            std::uint8_t* row = image.topRow(int(y));
            if (l.bps == 8) {
                for (std::uint32_t x = 0; x < l.width; ++x)
                    row[3 * x + at] = line[x];
            } else {
                auto* out = reinterpret_cast<std::uint16_t*>(row);
                const auto* in = reinterpret_cast<const std::uint16_t*>(line.data());
                for (std::uint32_t x = 0; x < l.width; ++x)
                    out[3 * x + at] = in[x];
            }
        }
    }
    return true;
}

} // namespace fotrix
