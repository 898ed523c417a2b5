// A network camera's still: a 40-byte bitmap header followed by the bytes it describes.
#include "camera/network_still.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BITMAPINFOHEADER header{};
    if (size < sizeof header)
        return 0;
    std::memcpy(&header, data, sizeof header);
    PackedDib image = NetworkStillPicture(data + sizeof header, size - sizeof header, header);
    (void)image;
    return 0;
}
