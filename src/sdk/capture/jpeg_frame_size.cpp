#include "sdk/capture/jpeg_frame_size.h"

namespace {

// SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, with no length field: TEM and RST0..RST7.
bool HasNoLength(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

unsigned Big16(const std::uint8_t* p) {
    return unsigned(p[0]) << 8 | p[1];
}

} // namespace

std::optional<JpegFrameSize> ReadJpegFrameSize(const std::uint8_t* data, std::size_t bytes) {
    if (!data || bytes < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes) {
        if (data[at] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        if (HasNoLength(marker)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, or scan data before any frame header
            return std::nullopt;
        const std::size_t length = Big16(data + at + 2);
        if (length < 2)
            return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // Length, precision (1), height (2), width (2).
            if (length < 7 || at + 2 + 7 > bytes)
                return std::nullopt;
            const int height = int(Big16(data + at + 5));
            const int width = int(Big16(data + at + 7));
            if (width == 0 || height == 0)
                return std::nullopt;
            return JpegFrameSize{width, height};
        }
        at += 2 + length;
    }
    return std::nullopt;
}
