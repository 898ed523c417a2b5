/*
 * Gives the sample layout of each pixel format and sizes a frame's buffer to match.
 */
#include "sdk/camera/camera_frame.h"

int BytesPerPixel(PixelFormat f) {
    switch (f) {
    case PixelFormat::RGB24:
        return 3;
    case PixelFormat::RGB48:
        return 6;
    case PixelFormat::RAW16:
    case PixelFormat::MONO16:
        return 2;
    default:
        return 1;
    }
}

bool IsRawFormat(PixelFormat f) {
    return f == PixelFormat::RAW8 || f == PixelFormat::RAW16;
}

void CameraFrame::Reshape(int w, int h, PixelFormat f, int bits) {
    width = w;
    height = h;
    format = f;
    bitDepth = bits;
    // Rounds each row up to 4 bytes: five RGB24 pixels take 15 bytes, so the stride is 16.
    stride = (std::size_t(w) * BytesPerPixel(f) + 3) & ~std::size_t(3);
    pixels.resize(stride * std::size_t(h));
}
