#pragma once
// Writes SER video files in the published layout that the program's SER reader opens: a 178-byte
// header, equally sized frames of raw samples (16-bit samples low byte first, colour as blue, green,
// red under colour id 101) and a trailer of one 64-bit time stamp per frame. Offsets are 64-bit, so
// recordings grow past 4 GiB. The header's frame count follows every frame written, so a recording
// cut off by a crash keeps its frames for every reader. A failed write cuts the file back to its last
// whole frame and keeps the header's frame count true to it, so what was written stays readable.

#include "sdk/camera/camera_frame.h"
#include "sdk/capture/frame_file_writer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// The shape of every frame of one file.
struct SerLayout {
    std::uint32_t colourId = 0; // 0 mono, 8..11 colour mosaics, 101 blue-green-red
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 8; // significant bits per sample

    std::uint32_t BytesPerSample() const { return depth <= 8 ? 1 : 2; }
    std::uint32_t SamplesPerPixel() const { return colourId == kBgr ? 3 : 1; }
    std::uint64_t RowBytes() const { return std::uint64_t(width) * BytesPerSample() * SamplesPerPixel(); }
    std::uint64_t FrameBytes() const { return RowBytes() * height; }
    bool operator==(const SerLayout&) const = default;

    static constexpr std::uint32_t kBgr = 101;
};

// The layout a camera frame is written in; none for a frame the format cannot hold.
std::optional<SerLayout> SerLayoutOf(const CameraFrame& frame);

// Copies a frame's rows without their padding into `out` (FrameBytes of its layout).
void PackFrameSamples(const CameraFrame& frame, std::uint8_t* out);

// Time stamps of the format: 100-nanosecond ticks since the start of year 1 (UTC).
std::uint64_t SerTicksNow();

class SerWriter : public FrameFileWriter {
public:
    static constexpr std::uint64_t kHeaderSize = 178;

    SerWriter() = default;
    ~SerWriter() override;
    SerWriter(const SerWriter&) = delete;
    SerWriter& operator=(const SerWriter&) = delete;

    // Creates (or empties) the file; false with Error() set when it cannot.
    bool Create(const std::filesystem::path& path) override;
    // Writes the header for frames of this layout; the recording's start time goes into it.
    bool Begin(const SerLayout& layout, std::uint64_t startTicks) override;
    // Appends one frame of packed samples with its time stamp. On failure the file is cut back to
    // the frames before it, and later calls fail at once.
    bool Append(const std::uint8_t* samples, std::uint64_t ticks) override;
    // Writes the time-stamp trailer and the final frame count, then closes. A trailer that cannot be
    // written is left off (the frames stay). False when the file is not whole-frame valid.
    bool Finish() override;

    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return error_ != 0; }
    // The system error number of the first failure, 0 without one.
    int Error() const override { return error_; }
    std::uint32_t Frames() const override { return frames_; }
    const SerLayout& Layout() const { return layout_; }

private:
    bool WriteAt(const void* data, std::uint64_t size, std::uint64_t offset);
    // Hands the frames written so far to the disk as they come and lets the cache forget the ones
    // on the disk (see ser_writer.cpp); false with Error() set on a disk error.
    bool StreamToDisk();
    bool WriteFrameCount();
    void CutToWholeFrames();
    std::uint64_t FramesEnd() const { return kHeaderSize + layout_.FrameBytes() * frames_; }

    int fd_ = -1;
    int error_ = 0;
    bool begun_ = false;
    SerLayout layout_;
    std::uint32_t frames_ = 0;
    std::vector<std::uint64_t> ticks_;
    std::uint64_t streamed_ = 0; // bytes handed to the disk
    std::uint64_t settled_ = 0;  // bytes on the disk and dropped from the cache
    bool streaming_ = true;      // false where the file system cannot do it
};
