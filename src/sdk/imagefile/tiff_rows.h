#pragma once
// Reading the pixel rows of a TIFF directory through libtiff: the scanlines of contiguous images
// (stripped or tiled), grey images of float or signed samples spread to 16 bits, and colour
// images whose samples lie in separate planes.

#include "image/packed_dib.h"

#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <string>

namespace fotrix {

struct TiffLayout {
    std::uint32_t width = 0, height = 0;
    std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
};

// Receives decoded scanline y (stored order, contiguous samples).
using TiffRowSink = std::function<void(std::uint32_t y, const std::uint8_t* scanline)>;

// Hands every scanline of a contiguous image to sink, in stored order; false on damaged data.
bool ReadTiffRows(TIFF* tif, const TiffLayout& l, const TiffRowSink& sink, std::string& error,
                  std::uint64_t fileSize);

// One-sample images of float (32/64-bit), signed (8/16/32-bit) or 32-bit unsigned samples.
bool IsNumericGrey(const TiffLayout& l);
// Reads such an image into a 16-bit grey picture, its smallest sample black and its largest white
// (linear, as FITS images are shown).
bool ReadNumericGrey(TIFF* tif, const TiffLayout& l, PackedDib& image, std::string& error,
                     std::uint64_t fileSize);

// Colour of 8 or 16 bits per sample in separate planes, stored in strips.
bool IsSeparateColour(const TiffLayout& l);
// Reads the first three planes into a 24- or 48-bit picture (stored row order).
bool ReadSeparateColour(TIFF* tif, const TiffLayout& l, PackedDib& image, std::string& error);

} // namespace fotrix
