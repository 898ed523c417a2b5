// Windows bitmap files: read and written by our own code, since the rows of a `PackedDib` are
// already the rows of a BMP file; run-length coded files are read too.

#include "sdk/imagefile/codec_internal.h"

#include <cstring>

namespace fotrix {
namespace {

// Reads Windows bitmap files into a PackedDib and writes them back. DecodeBmp checks the headers,
// colour masks, size and row extent before it creates the picture, then copies the rows, widens
// 16-bit pixels through Channel, or hands run-length data to DecodeRunLength. EncodeBmp first
// converts pictures that cannot go out as they are, then writes headers, colour table and rows in
// file order. MakeBmpCodec ties these functions into one record. Load goes through memcpy because
// header fields may lie at unaligned offsets.
template <typename T> T Load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool SniffBmp(const std::uint8_t* d, std::size_t n) {
    return n >= 2 && d[0] == 'B' && d[1] == 'M';
}

// Position of the lowest set bit: 0x7C00 gives 10. The test for a zero mask keeps the loop from
// running forever; such a mask gives 0.
int MaskShift(std::uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}
// Counts the unbroken run of ones above the shift: 0x03E0 becomes 0x1F, so 5 bits. A zero mask
// gives 0.
int MaskBits(std::uint32_t mask) {
    mask >>= MaskShift(mask);
    int b = 0;
    while (mask & 1) {
        mask >>= 1;
        ++b;
    }
    return b;
}
// Scales one masked field to 0..255 with rounding. For a 5-bit field max is 31, so 16 becomes
// (4080 + 15) / 31 = 132 and 31 becomes 255. A colour without a mask reads as 0.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (!mask)
        return 0;
    const int bits = MaskBits(mask);
    const std::uint32_t v = (pixel & mask) >> MaskShift(mask);
    // Shifting a 32-bit value by 32 is undefined, so a full mask gets its maximum spelled out; the
    // product below is 64 bits wide so that such large fields do not overflow.
    const std::uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return max ? std::uint8_t((std::uint64_t(v) * 255 + max / 2) / max) : 0;
}

// Windows run-length coding (RLE8, RLE4) into an 8-bit picture, bottom row first: pairs of count
// and colour, or an escape (0) followed by end of line (0), end of picture (1), a move right and up
// (2, dx, dy) or a count of literal pixels padded to an even number of bytes. Pixels no run paints
// keep colour 0; data that ends early leaves the rest unpainted, as other readers do.
void DecodeRunLength(const std::uint8_t* p, std::size_t size, bool nibbles, PackedDib& image) {
    const int width = image.width(), height = image.height();
    int x = 0, y = 0;
    // x advances even when the pixel falls outside the picture, so surplus literals are dropped
    // instead of wrapping into the next row.
    auto put = [&](int value) {
        if (x < width && y < height)
            image.row(y)[x] = std::uint8_t(value);
        ++x;
    };
    std::size_t at = 0;
    while (at + 1 < size && y < height) {
        const int count = p[at], value = p[at + 1];
        at += 2;
        if (count > 0) {
            // In RLE4 a run alternates the two nibbles, high one first: count 5 with value 0x3A
            // paints 3, 10, 3, 10, 3.
            for (int i = 0; i < count && x < width; ++i)
                put(nibbles ? ((i & 1) ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            // The move needs two more bytes; the loop condition has vouched for the escape pair
            // alone.
            if (at + 1 >= size)
                return;
            // Row 0 is the bottom one, so adding to y moves up. The loop condition ends decoding
            // if this passes the top.
            x += p[at];
            y += p[at + 1];
            at += 2;
        } else {
            // Two RLE4 pixels share a byte: 5 literals take 3 bytes, and the padding below moves
            // the position on by 4.
            const std::size_t bytes = nibbles ? std::size_t(value + 1) / 2 : std::size_t(value);
            if (at + bytes > size)
                return;
            for (int i = 0; i < value; ++i)
                put(nibbles ? ((i & 1) ? p[at + std::size_t(i / 2)] & 15 : p[at + std::size_t(i / 2)] >> 4)
                            : p[at + std::size_t(i)]);
            at += bytes + (bytes & 1);
        }
    }
}

PackedDib DecodeBmp(const std::uint8_t* d, std::size_t n, ImageFileInfo&, bool, DecodedExtras&,
                    std::string& error) {
    constexpr std::size_t kFileHeader = 14;
    // 26 bytes cover both headers of the smallest kind, so the reads for the 12-byte header below
    // stay inside the file.
    if (n < kFileHeader + 12) {
        error = "truncated bitmap file";
        return {};
    }
    const std::uint32_t offBits = Load<std::uint32_t>(d + 10);
    const std::uint32_t infoSize = Load<std::uint32_t>(d + kFileHeader);
    std::int64_t width = 0, height = 0;
    int bits = 0;
    std::uint32_t compression = BI_RGB, colorsUsed = 0;
    std::size_t paletteEntrySize = 4;
    if (infoSize == 12) { // OS/2 core header
        width = Load<std::uint16_t>(d + kFileHeader + 4);
        // The height is signed here while the width is not, so a negative value marks a top-down
        // file in this header too.
        height = Load<std::int16_t>(d + kFileHeader + 6);
        bits = Load<std::uint16_t>(d + kFileHeader + 10);
        paletteEntrySize = 3;
    } else if (infoSize >= 40 && infoSize <= 1024 && n >= kFileHeader + 40) {
        width = Load<std::int32_t>(d + kFileHeader + 4);
        height = Load<std::int32_t>(d + kFileHeader + 8);
        bits = Load<std::uint16_t>(d + kFileHeader + 14);
        compression = Load<std::uint32_t>(d + kFileHeader + 16);
        colorsUsed = Load<std::uint32_t>(d + kFileHeader + 32);
    } else {
        error = "unsupported bitmap header";
        return {};
    }
    if (kFileHeader + infoSize > n) {
        error = "truncated bitmap file";
        return {};
    }
    // Height is held in 64 bits, so negating the lowest 32-bit value is well defined; the result,
    // 2147483648, is then refused by the range check.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        error = "bad image size in bitmap file";
        return {};
    }
    std::uint32_t masks[3] = {0, 0, 0};
    if (compression == BI_BITFIELDS && (bits == 16 || bits == 32)) {
        const std::size_t at = kFileHeader + (infoSize == 40 ? 40 : 40);
        if (at + 12 > n) {
            error = "truncated bitmap file";
            return {};
        }
        masks[0] = Load<std::uint32_t>(d + at);     // red
        masks[1] = Load<std::uint32_t>(d + at + 4); // green
        masks[2] = Load<std::uint32_t>(d + at + 8); // blue
    } else if (compression == BI_RGB && bits == 16) {
        // 16-bit files without masks of their own use five bits per colour, with the top bit
        // unused.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if ((compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4) ||
               (compression != BI_RGB && compression != BI_RLE8 && compression != BI_RLE4)) {
        error = "bitmap files of this compression (" + std::to_string(compression) + ", " +
                std::to_string(bits) + " bits) are not supported";
        return {};
    }
    const bool runLength = compression == BI_RLE8 || compression == BI_RLE4;
    if (runLength && topDown) {
        error = "damaged bitmap file: run-length pictures cannot be stored top-down";
        return {};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "unsupported bit depth in bitmap file";
        return {};
    }
    const std::size_t srcStride = dib_stride(width, bits);
    // Testing offBits first keeps n - offBits from wrapping. Run-length data has no fixed row
    // size, so just its start is checked here and DecodeRunLength watches the end.
    if (offBits > n || (!runLength && std::uint64_t(srcStride) * std::uint64_t(height) > n - offBits)) {
        error = "truncated bitmap file: the pixel rows end past the file";
        return {};
    }
    // Run-length pictures come out one byte per pixel.
    const int outBits = bits == 16 || runLength ? (bits == 16 ? 24 : 8) : bits;
    // Plain rows cannot hold more pixels than the file has bytes for, hence the factor 1;
    // run-length data may expand.
    PackedDib image = CreateBounded(width, height, outBits, n, error, runLength ? kMaxExpansion : 1);
    if (!image)
        return image;
    if (bits <= 8) {
        const std::uint32_t maxColors = 1u << bits;
        // A count of zero, or one too large for the bit depth, means the full table: 256 entries
        // at 8 bits.
        const std::uint32_t colors = colorsUsed && colorsUsed < maxColors ? colorsUsed : maxColors;
        const std::size_t paletteAt = kFileHeader + infoSize + (compression == BI_BITFIELDS ? 12 : 0);
        RGBQUAD* table = image.colorTable();
        // Cleared first because the file may hold fewer colours than the picture's table; the rest
        // stay black.
        for (std::uint32_t i = 0; i < image.colorCount(); ++i)
            table[i] = RGBQUAD{0, 0, 0, 0};
        for (std::uint32_t i = 0; i < colors; ++i) {
            const std::size_t at = paletteAt + i * paletteEntrySize;
            // The table may not run into the pixel data or past the file. A short table ends here
            // without an error.
            if (at + 3 > offBits || at + 3 > n)
                break;
            table[i] = RGBQUAD{d[at], d[at + 1], d[at + 2], 0};
        }
    }
    if (runLength) {
        DecodeRunLength(d + offBits, n - offBits, compression == BI_RLE4, image);
        return image;
    }
    const std::size_t outStride = image.stride();
    for (std::int64_t y = 0; y < height; ++y) {
        // Picture rows are filled from the bottom. In a top-down file of 3 rows, y = 0 therefore
        // takes stored row 2.
        const std::uint8_t* src = d + offBits + std::size_t(topDown ? height - 1 - y : y) * srcStride;
        std::uint8_t* dst = image.row(int(y));
        if (bits == 16) {
            for (std::int64_t x = 0; x < width; ++x) {
                const std::uint32_t px = Load<std::uint16_t>(src + 2 * x);
                // The masks are kept red, green, blue while the pixel bytes are blue, green, red,
                // so they are used in reverse.
                dst[3 * x] = Channel(px, masks[2]);
                dst[3 * x + 1] = Channel(px, masks[1]);
                dst[3 * x + 2] = Channel(px, masks[0]);
            }
        } else if (bits == 32 && compression == BI_BITFIELDS) {
            for (std::int64_t x = 0; x < width; ++x) {
                const std::uint32_t px = Load<std::uint32_t>(src + 4 * x);
                dst[4 * x] = Channel(px, masks[2]);
                dst[4 * x + 1] = Channel(px, masks[1]);
                dst[4 * x + 2] = Channel(px, masks[0]);
                dst[4 * x + 3] = 0;
            }
        } else {
            // The source layout already matches here; the smaller stride keeps the copy inside
            // both rows.
            std::memcpy(dst, src, std::min(srcStride, outStride));
        }
    }
    return image;
}

// EncodeBmp does not test for a mosaic, so callers have to ask this before encoding.
bool CanSaveBmp(const PackedDib& image, std::size_t) {
    return !IsMosaic(image);
}

bool EncodeBmp(const std::filesystem::path& path, const PackedDib& source, const ImageFileInfo&,
               std::string& error) {
    // BMP keeps 8 bits per sample: deeper images are written scaled down.
    PackedDib converted;
    const PackedDib* image = &source;
    const int b = source.bitCount();
    // A compressed, top-down or deep colour picture goes through the 24-bit conversion; grey of 9
    // to 16 bits keeps one channel and becomes 8-bit.
    if (dib_is_deep_color(b) || source.height() < 0 || (source.header()->biCompression != BI_RGB))
        converted = Fotrix_ConvertTo24(source);
    else if (b >= 9 && b <= 16)
        converted = Fotrix_ConvertToGrey8(source);
    // An empty result means either that no conversion was needed or that it failed. A picture
    // still compressed, deep or of 9 to 16 bits points to failure.
    if (converted)
        image = &converted;
    else if (image->header()->biCompression != BI_RGB || dib_is_deep_color(b) || (b >= 9 && b <= 16)) {
        error = "not enough memory to convert the image";
        return false;
    }
    const BITMAPINFOHEADER& h = *image->header();
    const std::uint32_t colors = h.biBitCount <= 8 ? image->colorCount() : 0;
    const std::size_t rowsBytes = image->stride() * std::size_t(h.biHeight);
    BITMAPINFOHEADER out = h;
    out.biSize = sizeof(BITMAPINFOHEADER);
    out.biCompression = BI_RGB;
    out.biSizeImage = DWORD(rowsBytes);
    out.biClrUsed = colors;
    // The pixels follow both headers and the table: 14 + 40 + 256 * 4 = 1078 bytes in for 256
    // colours, 54 for a 24-bit picture.
    const std::size_t offBits =
        sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    BITMAPFILEHEADER fh{};
    // Stored low byte first, this puts 0x42 and 0x4D in the file, the letters B and M that
    // SniffBmp looks for.
    fh.bfType = 0x4D42;
    fh.bfSize = DWORD(offBits + rowsBytes);
    fh.bfOffBits = DWORD(offBits);
    FilePtr f = OpenForWrite(path, error);
    if (!f)
        return false;
    // The results of these writes are not tested one by one; CloseChecked reports a failure of any
    // of them.
    std::fwrite(&fh, sizeof fh, 1, f.get());
    std::fwrite(&out, sizeof out, 1, f.get());
    if (colors)
        std::fwrite(image->colorTable(), sizeof(RGBQUAD), colors, f.get());
    std::fwrite(image->bits(), 1, rowsBytes, f.get());
    return CloseChecked(std::move(f), error);
}

} // namespace

FotrixCodec MakeBmpCodec() {
    FotrixCodec c;
    c.id = kFmtBmp;
    c.extensions = {u"bmp", u"dib"};
    c.name = u"BMP";
    c.description = u"Windows Bitmap";
    c.sniff = SniffBmp;
    c.decode = DecodeBmp;
    c.encode = EncodeBmp;
    c.canSave = CanSaveBmp;
    return c;
}

} // namespace fotrix
