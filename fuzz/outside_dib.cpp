// Clipboard and dropped bitmaps: any block is checked before it is redrawn or converted, and every
// conversion of an accepted block stays inside it.
#include "image/dib_convert.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PackedDib dib = PrepareOutsideDib(data, size);
    if (dib) {
        (void)PackedDibToQImage(dib);
        (void)ConvertPaletteDibTo32(dib);
        (void)ConvertDib48To24(dib);
        (void)FlipDibVertically(dib);
    }
    // The same bytes taken as an image buffer of the system's own kinds.
    PackedDib raw = PackedDib::FromBlock(data, size);
    if (raw) {
        (void)ConvertPaletteDibTo32(raw);
        (void)ConvertDib48To24(raw);
        (void)ConvertDib32To24(raw);
        (void)FlipDibVertically(raw);
    }
    return 0;
}
