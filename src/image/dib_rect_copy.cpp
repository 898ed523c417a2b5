/*
 * Cuts a rectangle out of a picture into a new block. SelectionCopyRect turns a fractional
 * selection into whole pixels inside the picture, and CopyDibRect copies such a rectangle, first
 * redrawing at 24 bits what it cannot copy by whole bytes.
 */
#include "image/dib_rect_copy.h"

#include "image/dib_convert.h"

#include <cmath>
#include <cstring>

namespace {

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
int roundHalfUp(double v) {
    return int(std::floor(v + 0.5));
}

} // namespace

QRect SelectionCopyRect(const QRectF& selection, QSize picture) {
    // QRect takes its last pixel inclusively, hence the - 1: edges 1.5 and 4.5 become 2 and 5,
    // which is pixels 2 to 4.
    const QRect rounded(QPoint(roundHalfUp(selection.left()), roundHalfUp(selection.top())),
                        QPoint(roundHalfUp(selection.right()) - 1, roundHalfUp(selection.bottom()) - 1));
    return rounded.intersected(QRect(QPoint(0, 0), picture));
}

PackedDib CopyDibRect(const PackedDib& image, const QRect& rect) {
    if (!image || !ValidateDrawableDib(image.data(), image.size()))
        return {};
    const BITMAPINFOHEADER& header = *image.header();
    const bool plainRows = PackedDib::Validate(image.data(), image.size()) &&
                           header.biCompression == BI_RGB && header.biBitCount >= 8 && header.biHeight > 0;
    // The redrawn picture is 24-bit, uncompressed and bottom-up, so the nested call takes the
    // direct path and does not recurse again.
    if (!plainRows) {
        const PackedDib rendered = RenderDibTo24(image);
        return rendered && rendered.header()->biBitCount == 24 ? CopyDibRect(rendered, rect) : PackedDib{};
    }
    const QRect picture(0, 0, image.width(), image.height());
    // Nothing is clipped here; a rectangle partly outside gives an empty result.
    if (rect.isEmpty() || !picture.contains(rect))
        return {};
    PackedDib part = PackedDib::Create(rect.width(), rect.height(), image.bitCount());
    if (!part)
        return {};
    part.header()->biXPelsPerMeter = header.biXPelsPerMeter;
    part.header()->biYPelsPerMeter = header.biYPelsPerMeter;
    const std::uint32_t colours = std::min(image.colorCount(), part.colorCount());
    if (colours)
        std::memcpy(part.colorTable(), image.colorTable(), colours * sizeof(RGBQUAD));
    const std::size_t bytesPerPixel = std::size_t(dib_storage_bits(image.bitCount())) / 8;
    const std::size_t rowBytes = std::size_t(rect.width()) * bytesPerPixel;
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(part.topRow(y), image.topRow(rect.top() + y) + std::size_t(rect.left()) * bytesPerPixel,
                    rowBytes);
    return part;
}
