/*
 * Reads one pixel of a packed DIB and formats its colour as text. The picture is validated and the
 * pixel checked against its size before any row address is formed; the bit depth then decides
 * whether samples are read directly or through the colour table.
 */
#include "view/pixel_readout.h"

#include <cstring>

namespace {

QString rgbText(unsigned red, unsigned green, unsigned blue) {
    return QStringLiteral("%1, %2, %3").arg(red).arg(green).arg(blue);
}

// The palette index of a pixel of 1, 4 or 8 bits: the leftmost pixel sits in the highest bits.
unsigned paletteIndex(const std::uint8_t* row, int x, int bits) {
    const int perByte = 8 / bits;
    const std::uint8_t byte = row[x / perByte];
    // With 4 bits, x = 2 and x = 3 share byte 1 and get shifts 4 and 0.
    const int shift = 8 - bits * (x % perByte + 1);
    return (byte >> shift) & ((1u << bits) - 1);
}

} // namespace

QString PixelReadout(const PackedDib& image, QPoint pixel) {
    if (!image || !PackedDib::Validate(image.data(), image.size()) || image.header()->biCompression != BI_RGB)
        return {};
    // The sign of the height only gives the row order, so the range check needs its magnitude.
    const int height = std::abs(image.height());
    if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= image.width() || pixel.y() >= height)
        return {};
    // Bottom-up rows unless the height says top-down.
    const int storedRow = image.height() > 0 ? height - 1 - pixel.y() : pixel.y();
    const std::uint8_t* row = image.bits() + std::size_t(storedRow) * image.stride();
    const int bits = image.bitCount();
    if (dib_is_deep_color(bits)) {
        // Samples are stored blue first, so they are passed on in reverse.
        std::uint16_t bgr[3];
        std::memcpy(bgr, row + std::size_t(pixel.x()) * 6, sizeof bgr);
        return rgbText(bgr[2], bgr[1], bgr[0]);
    }
    if (bits == 24 || bits == 32) {
        const std::uint8_t* p = row + std::size_t(pixel.x()) * std::size_t(bits / 8);
        return rgbText(p[2], p[1], p[0]);
    }
    if (bits == 1 || bits == 4 || bits == 8) {
        const unsigned index = paletteIndex(row, pixel.x(), bits);
        // A colour table may hold fewer entries than the bit depth can address.
        if (index >= image.colorCount())
            return {};
        const RGBQUAD& c = image.colorTable()[index];
        return rgbText(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    return {};
}
