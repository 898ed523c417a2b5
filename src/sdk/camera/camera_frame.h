#pragma once
// A frame delivered by a camera source (a native camera, a V4L2 device, a video file): its pixels,
// size, row stride, time stamp and counter. A frame is shared by reference count between the source
// thread and its consumers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class PixelFormat { RGB24, RGB48, RAW8, RAW16, MONO8, MONO16 };

int BytesPerPixel(PixelFormat f);
bool IsRawFormat(PixelFormat f);

struct CameraFrame {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGB24;
    int bitDepth = 8;         // significant bits per sample (8, 12 or 16)
    std::uint32_t bayer = 0;  // FOURCC of the colour-filter pattern for raw frames
    std::size_t stride = 0;   // bytes per row, a multiple of 4; rows run top to bottom
    std::uint64_t number = 0; // frame counter since the stream started
    std::int64_t timestampUs = 0;
    double exposureUs = 0;
    int gainPercent = 100;
    double temperatureC = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t* row(int y) { return pixels.data() + std::size_t(y) * stride; }
    const std::uint8_t* row(int y) const { return pixels.data() + std::size_t(y) * stride; }
    void Reshape(int w, int h, PixelFormat f, int bits);
};

using FramePtr = std::shared_ptr<const CameraFrame>;
