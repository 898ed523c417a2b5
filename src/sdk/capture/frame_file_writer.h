#pragma once
// What a recording's writer thread needs of a video file: create it, fix the shape of its frames,
// append frames of packed samples (as PackFrameSamples lays them out) and finish it. SER files and
// the encoded containers (AVI, MP4) answer the same calls, so one recorder feeds either.

#include <cstdint>
#include <filesystem>

struct SerLayout;

class FrameFileWriter {
public:
    virtual ~FrameFileWriter() = default;
    // Creates (or empties) the file; false with Error() set when it cannot.
    virtual bool Create(const std::filesystem::path& path) = 0;
    // Fixes the layout of every frame; the recording's start time comes with it.
    virtual bool Begin(const SerLayout& layout, std::uint64_t startTicks) = 0;
    // Appends one frame; after a failure the file holds the whole frames before it.
    virtual bool Append(const std::uint8_t* samples, std::uint64_t ticks) = 0;
    // Completes and closes the file; false when it holds no valid frame.
    virtual bool Finish() = 0;
    // The system error number of the first failure (or a negative library code), 0 without one.
    virtual int Error() const = 0;
    virtual std::uint32_t Frames() const = 0;
};
