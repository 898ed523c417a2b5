/*
 * Checks a scanner's page description and turns the raw bytes into a packed DIB. ScanPageBytes
 * does the checking and sizing. ScanSession::ReadPage calls it before reading to bound the
 * transfer, and ScanPageToDib calls it again once the data is complete. The image is then created
 * and filled row by row through CopyRow. Refusals return an empty result and put the reason in
 * why.
 */
#include "scan/scan_page.h"

#include <cstring>

namespace {

bool Supported(const ScanPageFormat& f) {
    if (!f.lastFrame)
        return false;
    if (f.frame == ScanFrame::Grey)
        return f.depth == 1 || f.depth == 8 || f.depth == 16;
    if (f.frame == ScanFrame::Colour)
        return f.depth == 8 || f.depth == 16;
    return false;
}

std::uint64_t BitsAPixel(const ScanPageFormat& f) {
    return std::uint64_t(f.depth) * (f.frame == ScanFrame::Colour ? 3 : 1);
}

// Line art is widened to 8 bits a pixel, so 1-bit and 8-bit grey give the same kind of image.
int DibBitCount(const ScanPageFormat& f) {
    if (f.frame == ScanFrame::Colour)
        return f.depth == 16 ? 48 : 24;
    return f.depth == 16 ? 16 : 8;
}

void CopyRow(const ScanPageFormat& f, const std::uint8_t* in, std::uint8_t* out) {
    const int w = f.pixelsPerLine;
    if (f.frame == ScanFrame::Grey && f.depth == 1) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5. A set
        // bit is black and becomes 0.
        for (int x = 0; x < w; ++x)
            out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
        return;
    }
    if (f.frame == ScanFrame::Grey) {
        std::memcpy(out, in, std::size_t(w) * std::size_t(f.depth / 8));
        return;
    }
    // Red, green, blue from the scanner; blue, green, red in the image.
    const std::size_t sample = std::size_t(f.depth / 8);
    for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = in + std::size_t(x) * 3 * sample;
        std::uint8_t* q = out + std::size_t(x) * 3 * sample;
        std::memcpy(q, p + 2 * sample, sample);
        std::memcpy(q + sample, p + sample, sample);
        std::memcpy(q + 2 * sample, p, sample);
    }
}

} // namespace

std::optional<std::uint64_t> ScanPageBytes(const ScanPageFormat& f, std::uint64_t cap, QString* why) {
    auto refuse = [why](const QString& text) -> std::optional<std::uint64_t> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    if (!Supported(f))
        return refuse(QStringLiteral("the scanner sends a kind of page this program cannot show"));
    if (f.pixelsPerLine <= 0 || f.bytesPerLine <= 0 || f.lines == 0 || f.lines < -1)
        return refuse(QStringLiteral("the scanner describes an empty page"));
    // Padding may make a line longer than its pixels need, never shorter, or CopyRow would read
    // past the row. Ten 8-bit colour pixels need 240 bits, so 30 bytes is the least accepted.
    if (std::uint64_t(f.bytesPerLine) * 8 < std::uint64_t(f.pixelsPerLine) * BitsAPixel(f))
        return refuse(QStringLiteral("the scanner's lines are shorter than its pixels"));
    if (f.lines < 0)
        return cap;
    const std::uint64_t bytes = std::uint64_t(f.bytesPerLine) * std::uint64_t(f.lines);
    // The image can outgrow the data: 800 pixels of line art arrive as 100 bytes and are stored as
    // 800. Both sizes must therefore stay within the cap.
    const std::uint64_t imageBytes =
        std::uint64_t(dib_stride(f.pixelsPerLine, dib_storage_bits(DibBitCount(f)))) * std::uint64_t(f.lines);
    if (bytes > cap || imageBytes > cap)
        return refuse(QStringLiteral("the page is larger than %1 MB").arg(cap >> 20));
    return bytes;
}

PackedDib ScanPageToDib(const ScanPageFormat& format, std::span<const std::uint8_t> data, QString* why) {
    ScanPageFormat f = format;
    // With 100 bytes a line, 5000 bytes make 50 lines. 5050 bytes leave the count at -1, so the
    // cap comes back as the size and the comparison below refuses the page.
    if (f.lines < 0 && f.bytesPerLine > 0 && data.size() % std::size_t(f.bytesPerLine) == 0)
        f.lines = int(data.size() / std::size_t(f.bytesPerLine)); // a hand scanner's page ends with its data
    const std::optional<std::uint64_t> bytes = ScanPageBytes(f, kMaxScanPageBytes, why);
    if (!bytes)
        return {};
    if (*bytes != data.size()) {
        if (why)
            *why = QStringLiteral("the scanner sent %1 bytes for a page of %2").arg(data.size()).arg(*bytes);
        return {};
    }
    PackedDib image = PackedDib::Create(f.pixelsPerLine, f.lines, DibBitCount(f));
    if (!image) {
        if (why)
            *why = QStringLiteral("there is not enough memory for the page");
        return {};
    }
    for (int y = 0; y < f.lines; ++y)
        CopyRow(f, data.data() + std::size_t(y) * std::size_t(f.bytesPerLine), image.topRow(y));
    return image;
}
