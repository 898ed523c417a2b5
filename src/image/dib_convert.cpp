/*
 * Converts bitmap blocks (a BITMAPINFOHEADER, an optional table or masks, then the rows) between
 * bit depths and row orders, and to and from QImage. Blocks from outside enter through
 * PrepareOutsideDib: ValidateDrawableDib checks them, then RenderDibTo24 redraws the unusual ones
 * through Qt's BMP reader, while plain ones are copied, turned bottom-up and narrowed from 32 to
 * 24 bits. The PackedDib converters test their argument first and write into a new block, so the
 * source stays as it was; FlipDibVertically works in place. Failure comes back as an empty result
 * or false, and no state is kept between calls.
 */
#include "image/dib_convert.h"
#include "image/palette.h"
#include "image/pixel_limit.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Pictures larger than this are not redrawn: far above any camera, and it keeps a damaged header
// from asking for gigabytes.
constexpr std::uint64_t kMaxRenderPixels = std::uint64_t(1) << 28;
// Headroom for small run-length pictures of one flat colour.
constexpr std::uint64_t kMinRunLengthPixels = std::uint64_t(1) << 20;

// Lets a check store its reason and return false in one statement; the reason is dropped when the
// caller passed no string.
bool fail(std::string* why, const char* text) {
    if (why)
        *why = text;
    return false;
}

// Copies the header out because a raw block need not be aligned for a struct. The caller must have
// made sure that at least 40 bytes are there.
BITMAPINFOHEADER readHeader(const void* data) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    return h;
}

// The height is widened before it is negated, so even the lowest LONG gives a row count
// (2147483648) instead of overflowing.
std::uint32_t rowCount(const BITMAPINFOHEADER& h) {
    return h.biHeight < 0 ? std::uint32_t(-std::int64_t(h.biHeight)) : std::uint32_t(h.biHeight);
}

// A fresh header for a buffer the system builds from another one: no colour table, no compression.
PackedDib allocateLike(const BITMAPINFOHEADER& src, int bitCount, std::size_t stride, std::uint32_t rows) {
    // Computed in 64 bits, so that stride times rows cannot wrap before the block is allocated.
    const std::uint64_t image = std::uint64_t(stride) * rows;
    PackedDib out = PackedDib::Allocate(std::size_t(sizeof(BITMAPINFOHEADER) + image));
    if (!out)
        return out;
    // Width, resolution and the sign of the height carry over from the source, so the new header
    // claims the source's row order whatever order the caller writes.
    BITMAPINFOHEADER h = src;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biBitCount = WORD(bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(image);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

// Holds only for blocks from allocateLike, where neither masks nor a colour table stand between
// the 40-byte header and the pixels.
std::uint8_t* rowsOf(PackedDib& dib) {
    return dib.data() + sizeof(BITMAPINFOHEADER);
}

bool hasStandard32Masks(const PackedDib& dib) {
    if (dib.header()->biCompression != BI_BITFIELDS)
        return true;
    // The three masks follow a plain 40-byte header, and sit at the same place inside the larger ones.
    DWORD masks[3];
    std::memcpy(masks, dib.data() + sizeof(BITMAPINFOHEADER), sizeof masks);
    // With these masks the bytes of a pixel lie in memory as blue, green, red and a fourth one,
    // which is what lets ConvertDib32To24 copy the first three unchanged.
    return masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;
}

// A BMP file around the block, so that QImage's reader (RLE, bit fields, V4/V5 headers) decodes it.
QByteArray wrapAsBmpFile(const std::uint8_t* data, std::size_t pixelOffset, std::size_t end) {
    // The file header takes 14 bytes, so positions in the block move up by 14: pixels at offset 40
    // of the block are at 54 in the file.
    QByteArray file(qsizetype(14 + end), Qt::Uninitialized);
    auto* p = reinterpret_cast<std::uint8_t*>(file.data());
    const auto put32 = [](std::uint8_t* at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            at[i] = std::uint8_t(v >> (8 * i));
    };
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, std::uint32_t(14 + end));
    put32(p + 6, 0);
    put32(p + 10, std::uint32_t(14 + pixelOffset));
    std::memcpy(p + 14, data, end);
    return file;
}

} // namespace

// The checks build on each other: the size test comes before the header is read, and the limits on
// dimensions come before the byte counts computed from them. RenderDibTo24 and PrepareOutsideDib
// rely on a true result and do not repeat the tests.
bool ValidateDrawableDib(const void* data, std::size_t size, std::string* why) {
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return fail(why, "block smaller than a bitmap header");
    const BITMAPINFOHEADER h = readHeader(data);
    if (h.biSize != 40 && h.biSize != 108 && h.biSize != 124)
        return fail(why, "unknown header size");
    if (h.biSize > size)
        return fail(why, "header past the end of the block");
    // The lowest LONG has no positive counterpart, so PrepareOutsideDib could not negate such a
    // height.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
        return fail(why, "bad image size");
    if (h.biPlanes != 1)
        return fail(why, "bad plane count");
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return fail(why, "bit count that cannot be drawn");
    }
    const bool palette = h.biBitCount <= 8;
    // A palette may not have more entries than a pixel can index, for example 16 at 4 bits; deeper
    // images may still carry a table of up to 256.
    if (h.biClrUsed > (palette ? (1u << h.biBitCount) : 256u))
        return fail(why, "colour table too large");
    const std::uint32_t rows = rowCount(h);
    // The product is taken in 64 bits. 16384 x 16384 is exactly 2^28 and passes the first test;
    // one more row fails it.
    if (std::uint64_t(h.biWidth) * rows > kMaxRenderPixels || !DecodedPixelsAllowed(h.biWidth, rows))
        return fail(why, "image too large");
    const std::uint64_t offset = dib_bits_offset(h);
    std::uint64_t pixelBytes = 0;
    switch (h.biCompression) {
    case BI_RGB:
        pixelBytes = std::uint64_t(dib_stride(h.biWidth, h.biBitCount)) * rows;
        break;
    case BI_BITFIELDS:
        if (h.biBitCount != 16 && h.biBitCount != 32)
            return fail(why, "bit fields need 16 or 32 bits");
        pixelBytes = std::uint64_t(dib_stride(h.biWidth, h.biBitCount)) * rows;
        break;
    case BI_RLE8:
    case BI_RLE4:
        if (h.biBitCount != (h.biCompression == BI_RLE8 ? 8 : 4))
            return fail(why, "run-length coding does not match the bit count");
        if (h.biHeight < 0)
            return fail(why, "run-length images cannot be top-down");
        if (h.biSizeImage == 0)
            return fail(why, "run-length image without a data size");
        // Runs give at most 255 pixels per two bytes; skips and line ends can leave a picture mostly
        // unpainted, but no bitmap that comes from a real program claims far more than its runs fill.
        if (std::uint64_t(h.biWidth) * rows >
            std::max(kMinRunLengthPixels, std::uint64_t(h.biSizeImage) * 1024))
            return fail(why, "run-length image much larger than its data");
        // Run-length rows have no fixed length, so the size the header states is the only measure
        // of the data.
        pixelBytes = h.biSizeImage;
        break;
    default:
        return fail(why, "unsupported compression");
    }
    // Both terms are 64-bit and the image size is already limited, so the sum cannot wrap round to
    // a small value that would pass.
    if (offset + pixelBytes > size)
        return fail(why, "pixel data extends past the end of the block");
    return true;
}

PackedDib RenderDibTo24(const void* data, std::size_t size) {
    if (!ValidateDrawableDib(data, size))
        return {};
    const BITMAPINFOHEADER h = readHeader(data);
    const std::size_t offset = dib_bits_offset(h);
    // Only the bytes up to here go to the reader; whatever follows the pixels in the block is left
    // out.
    const std::size_t end = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4
                                ? offset + h.biSizeImage
                                : offset + dib_stride(h.biWidth, h.biBitCount) * rowCount(h);
    QImage picture;
    if (!picture.loadFromData(wrapAsBmpFile(static_cast<const std::uint8_t*>(data), offset, end), "BMP"))
        return {};
    // Colours as stored: an alpha channel is ignored, as the screen ignores it when drawing a bitmap.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = h.biWidth;
    const std::uint32_t rows = rowCount(h);
    // The copy loop below trusts width and rows from the header, so a decoded picture of any other
    // size must stop here.
    if (picture.width() != width || std::uint32_t(picture.height()) != rows)
        return {};
    BITMAPINFOHEADER out{};
    out.biWidth = width;
    out.biHeight = LONG(rows);
    out.biPlanes = 1;
    PackedDib dib = allocateLike(out, 24, dib_stride(width, 24), rows);
    if (!dib)
        return dib;
    // allocateLike filled in the image size; this function's results leave it 0, which is allowed
    // for uncompressed rows.
    dib.header()->biSizeImage = 0;
    const std::size_t stride = dib.stride();
    for (std::uint32_t y = 0; y < rows; ++y) {
        const auto* src = reinterpret_cast<const std::uint8_t*>(picture.constScanLine(int(rows - 1 - y)));
        std::uint8_t* dst = rowsOf(dib) + y * stride;
        for (int x = 0; x < width; ++x) {
            // An ARGB32 pixel is one 32-bit number, so on a little-endian machine its bytes lie as
            // blue, green, red, alpha, and the first three are already in bitmap order.
            dst[3 * x + 0] = src[4 * x + 0];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
        }
    }
    return dib;
}

PackedDib ConvertDib32To24(const PackedDib& dib) {
    if (!dib || !PackedDib::Validate(dib.data(), dib.size()) || dib.bitCount() != 32)
        return {};
    // Other masks put the channels elsewhere in the pixel, so the reader has to sort them out.
    // That path gives a bottom-up picture even for a top-down source.
    if (!hasStandard32Masks(dib))
        return RenderDibTo24(dib);
    const BITMAPINFOHEADER& src = *dib.header();
    const std::uint32_t rows = rowCount(src);
    const int width = src.biWidth;
    const std::size_t outStride = dib_stride(width, 24);
    PackedDib out = allocateLike(src, 24, outStride, rows);
    if (!out)
        return out;
    const std::size_t inStride = dib.stride();
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint8_t* in = dib.bits() + y * inStride;
        std::uint8_t* o = rowsOf(out) + y * outStride;
        for (int x = 0; x < width; ++x)
            std::memcpy(o + 3 * x, in + 4 * x, 3);
    }
    return out;
}

// The rows are reversed but the header keeps the source's height, so its sign does not describe
// the new order; the reader has to know it. Run-length data is refused because its rows cannot be
// indexed by stride.
PackedDib ConvertPaletteDibTo32(const PackedDib& dib) {
    if (!dib || !PackedDib::Validate(dib.data(), dib.size()))
        return {};
    const BITMAPINFOHEADER& src = *dib.header();
    const int bits = src.biBitCount;
    if ((bits != 1 && bits != 4 && bits != 8) || src.biCompression != BI_RGB)
        return {};
    const std::uint32_t rows = rowCount(src);
    const int width = src.biWidth;
    // Four bytes per pixel always end on a 4-byte boundary, so these rows need no padding.
    PackedDib out = allocateLike(src, 32, std::size_t(width) * 4, rows);
    if (!out)
        return out;
    const RGBQUAD* table = dib.colorTable();
    const std::uint32_t colors = dib.colorCount();
    const std::size_t inStride = dib.stride();
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint8_t* in = dib.bits() + y * inStride;
        std::uint8_t* o = rowsOf(out) + std::size_t(rows - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const RGBQUAD c = PaletteColourAt(table, colors, std::uint32_t(PaletteIndexAt(in, x, bits)));
            o[4 * x + 0] = c.rgbBlue;
            o[4 * x + 1] = c.rgbGreen;
            o[4 * x + 2] = c.rgbRed;
            o[4 * x + 3] = 0;
        }
    }
    return out;
}

// Leaves the sign of the height alone: a caller that wants the same picture in the other row order
// must change the sign as well, as PrepareOutsideDib does.
bool FlipDibVertically(PackedDib& dib) {
    if (!dib || !PackedDib::Validate(dib.data(), dib.size()))
        return false;
    const BITMAPINFOHEADER& h = *dib.header();
    if (h.biBitCount > 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        return false;
    const std::uint32_t rows = rowCount(h);
    const std::size_t stride = dib.stride();
    std::uint8_t* base = dib.bits();
    // Swaps whole rows, padding included, from the outside in. With 5 rows it swaps 0 with 4 and 1
    // with 3, and the middle row stays.
    for (std::uint32_t i = 0; i < rows / 2; ++i)
        std::swap_ranges(base + i * stride, base + (i + 1) * stride, base + (rows - 1 - i) * stride);
    return true;
}

PackedDib ConvertDib48To24(const PackedDib& dib) {
    if (!dib || !PackedDib::Validate(dib.data(), dib.size()))
        return {};
    const BITMAPINFOHEADER& src = *dib.header();
    if (!dib_is_deep_color(src.biBitCount) || src.biCompression != BI_RGB)
        return {};
    // The bit count covers three samples: 30 bits give 10 per sample and a shift of 2, 36 give 4,
    // 42 give 6 and 48 give 8.
    const int shift = src.biBitCount / 3 - 8;
    const std::uint32_t rows = rowCount(src);
    const int width = src.biWidth;
    const std::size_t outStride = dib_stride(width, 24);
    PackedDib out = allocateLike(src, 24, outStride, rows);
    if (!out)
        return out;
    const std::size_t inStride = dib.stride();
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint8_t* in = dib.bits() + y * inStride;
        std::uint8_t* o = rowsOf(out) + y * outStride;
        for (int i = 0; i < width * 3; ++i) {
            // Each sample takes two bytes, low byte first, with its value in the low bits. At 36
            // bits the full level 4095 shifted by 4 becomes 255.
            const unsigned sample = unsigned(in[2 * i]) | (unsigned(in[2 * i + 1]) << 8);
            o[i] = std::uint8_t(sample >> shift);
        }
    }
    return out;
}

PackedDib PrepareOutsideDib(const void* data, std::size_t size) {
    if (!ValidateDrawableDib(data, size))
        return {};
    const BITMAPINFOHEADER h = readHeader(data);
    // 16-bit clipboard images are 5-5-5 colour, not the system's deep grey: redraw them too.
    if (h.biCompression != BI_RGB || h.biBitCount == 16)
        return RenderDibTo24(data, size);
    PackedDib dib = PackedDib::FromBlock(data, size);
    if (!dib)
        return dib;
    if (dib.header()->biHeight < 0) {
        // The sign and the rows change together; doing only one of the two would turn the picture
        // upside down.
        dib.header()->biHeight = -dib.header()->biHeight;
        if (!FlipDibVertically(dib))
            return {};
    }
    if (dib.bitCount() == 32)
        return ConvertDib32To24(dib);
    return dib;
}

QImage PackedDibToQImage(const PackedDib& dib) {
    if (!dib || !PackedDib::Validate(dib.data(), dib.size()) || dib.header()->biCompression != BI_RGB)
        return {};
    QImage::Format format;
    switch (dib.bitCount()) {
    case 16:
        format = QImage::Format_RGB555;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return {};
    }
    const int rows = int(rowCount(*dib.header()));
    // The view borrows the block's memory and must not outlive it, so it is not returned itself. A
    // positive height means that the first row in memory is the bottom one, hence the vertical
    // mirroring.
    const QImage view(dib.bits(), dib.width(), rows, qsizetype(dib.stride()), format);
    QImage picture = dib.height() > 0 ? view.mirrored(false, true) : view.copy();
    if (format == QImage::Format_RGB32) {
        // The fourth byte is unused in a bitmap but must read 0xFF in an opaque QImage.
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    }
    return picture;
}

PackedDib PackedDibFromQImage(const QImage& image) {
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
    PackedDib dib = PackedDib::Create(rgb.width(), rgb.height(), 24);
    if (!dib)
        return dib;
    // Pixel bytes without padding, so the strides of the two images need not agree; topRow puts
    // the lines, counted from the top, into the bottom-up block.
    const std::size_t rowBytes = std::size_t(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(dib.topRow(y), rgb.constScanLine(y), rowBytes);
    return dib;
}
