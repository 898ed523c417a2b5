// Orientation tag of TIFF and EXIF (values 1..8): where the first stored row and column belong in
// the picture. The stored pixels are moved so that the picture reads top row first, as shown.

#include "sdk/imagefile/codec_internal.h"

#include <cstring>

namespace fotrix {
namespace {

struct Placement {
    bool transpose; // stored rows become picture columns (orientations 5..8)
    bool mirrorX;   // picture columns run right to left
    bool mirrorY;   // picture rows run bottom to top
};

// Stored row r, column c go to picture column x, row y; for the transposing orientations x comes
// from r and y from c before the mirrors.
Placement PlacementOf(int orientation) {
    switch (orientation) {
    case 2:
        return {false, true, false};
    case 3:
        return {false, true, true};
    case 4:
        return {false, false, true};
    case 5:
        return {true, false, false};
    case 6:
        return {true, true, false};
    case 7:
        return {true, true, true};
    case 8:
        return {true, false, true};
    default:
        return {false, false, false};
    }
}

} // namespace

PackedDib OrientPicture(PackedDib image, int orientation, std::string& error) {
    if (orientation < 2 || orientation > 8 || !image || image.height() <= 0)
        return image;
    const int storageBits = dib_storage_bits(image.bitCount());
    if (storageBits < 8)
        return image; // readers hand out at least one byte per pixel
    const std::size_t pixelBytes = std::size_t(storageBits / 8);
    const Placement p = PlacementOf(orientation);
    const int w = image.width(), h = image.height();
    const int outW = p.transpose ? h : w, outH = p.transpose ? w : h;
    PackedDib out = PackedDib::Create(outW, outH, image.bitCount(), image.header()->biCompression);
    if (!out) {
        error = "not enough memory to turn the picture upright";
        return {};
    }
    BITMAPINFOHEADER* oh = out.header();
    const BITMAPINFOHEADER* ih = image.header();
    oh->biXPelsPerMeter = p.transpose ? ih->biYPelsPerMeter : ih->biXPelsPerMeter;
    oh->biYPelsPerMeter = p.transpose ? ih->biXPelsPerMeter : ih->biYPelsPerMeter;
    if (image.bitCount() <= 8)
        std::memcpy(out.colorTable(), image.colorTable(), std::size_t(image.colorCount()) * sizeof(RGBQUAD));
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* src = image.topRow(r);
        for (int c = 0; c < w; ++c) {
            int x = p.transpose ? r : c, y = p.transpose ? c : r;
            if (p.mirrorX)
                x = outW - 1 - x;
            if (p.mirrorY)
                y = outH - 1 - y;
            std::memcpy(out.topRow(y) + std::size_t(x) * pixelBytes, src + std::size_t(c) * pixelBytes,
                        pixelBytes);
        }
    }
    return out;
}

} // namespace fotrix
