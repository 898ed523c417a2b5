/*
 * Inverts a picture in place row by row, stepping by the stride, so padding after a row's samples
 * stays untouched.
 */
#include "sdk/capture/frame_negative.h"

#include <algorithm>
#include <cstring>

void InvertFrame(CameraFrame& frame) {
    const std::size_t rowBytes = std::size_t(frame.width) * std::size_t(BytesPerPixel(frame.format));
    // Two bytes a sample: RGB48, RAW16, MONO16.
    const bool deep = BytesPerPixel(frame.format) % 2 == 0;
    const std::uint16_t top = std::uint16_t((1u << std::clamp(frame.bitDepth, 8, 16)) - 1);
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.pixels.data() + std::size_t(y) * frame.stride;
        if (!deep) {
            for (std::size_t i = 0; i < rowBytes; ++i)
                row[i] = std::uint8_t(255 - row[i]);
            continue;
        }
        for (std::size_t i = 0; i + 1 < rowBytes; i += 2) {
            std::uint16_t v = 0;
            std::memcpy(&v, row + i, 2);
            // Capping at top first keeps a sample above the stated depth from wrapping: at 12 bits
            // top is 4095, so 95 becomes 4000 and 5000 becomes 0.
            v = std::uint16_t(top - std::min(v, top));
            std::memcpy(row + i, &v, 2);
        }
    }
}
