#pragma once
// Pieces shared by the in-place filters of 8-bit and 24-bit images: the bytes of a pixel, the pixel
// block as one buffer and a helper for the passes.

#include "processing/dib_support.h"

#include <cstring>
#include <vector>

namespace dibx {

// Bytes per pixel of a filterable image (8-bit: 1, 24-bit: 3), 0 for any other.
inline int filter_bpp(const PackedDib& image) {
    if (!rows_fit(image))
        return 0;
    return image.bitCount() == 8 ? 1 : image.bitCount() == 24 ? 3 : 0;
}

inline std::size_t pixel_block_size(const PackedDib& image) {
    return image.stride() * std::size_t(image.height());
}

// A scratch copy of the pixel block; empty on failure to allocate.
inline std::vector<std::uint8_t> copy_pixels(const PackedDib& image) {
    std::vector<std::uint8_t> out;
    try {
        out.assign(image.bits(), image.bits() + pixel_block_size(image));
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}

} // namespace dibx
