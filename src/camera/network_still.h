#pragma once
// The picture of a still that a network camera delivered: JPEG bytes decoded by the image-file
// library, or uncompressed 24-bit rows as sent. Anything else, or bytes that do not hold what the
// header says, give an empty image.

#include "image/packed_dib.h"
#include "platform/win32_types.h"

#include <cstddef>
#include <cstdint>

PackedDib NetworkStillPicture(const std::uint8_t* bytes, std::size_t count, const BITMAPINFOHEADER& header);
