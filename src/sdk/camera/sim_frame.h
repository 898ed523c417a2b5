#pragma once
// Frames delivered by a camera source, and the ring that recycles their buffers. A frame is shared
// by reference count between the source thread and its consumers; the source never waits for a
// consumer: when every buffer is still held, the new frame is dropped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

class FrameRing {
public:
    explicit FrameRing(std::size_t slots = 4);
    // A buffer no consumer holds, or null when all are held (the caller drops the frame).
    std::shared_ptr<CameraFrame> Acquire();
    // Makes the frame the newest one.
    void Publish(std::shared_ptr<CameraFrame> frame);
    FramePtr Latest() const;
    std::uint64_t dropped() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<CameraFrame>> slots_;
    std::shared_ptr<CameraFrame> latest_;
    std::uint64_t dropped_ = 0;
};
