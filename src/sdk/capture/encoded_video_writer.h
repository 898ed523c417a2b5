#pragma once
// Writes recordings as encoded video through FFmpeg's libraries: AVI holding uncompressed frames or
// Motion JPEG, and MP4 holding H.264 made by libx264. Frames arrive as packed samples and become
// 8-bit pictures (packed_frame_picture.h) that libswscale turns into the encoder's pixel format.
// MP4 is written in fragments, so a recording cut off by a full disk still plays up to its last
// whole fragment; AVI plays without its closing index.

#include "sdk/capture/frame_file_writer.h"
#include "sdk/capture/ser_writer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

enum class VideoCodec { Raw, Mjpeg, H264 };

// How AVI and MP4 recordings are encoded.
struct EncodedVideoOptions {
    VideoCodec aviCodec = VideoCodec::Mjpeg; // Raw or Mjpeg
    double frameRate = 25;                   // frames per second written into the file
    int mjpegQuality = 90;                   // 1 (smallest) .. 100 (best)
    int h264Quality = 23;                    // libx264's constant rate factor, 0 (lossless) .. 51
    std::string h264Preset = "veryfast";     // libx264's speed preset
    int keyFrameInterval = 50;               // frames between H.264 key frames (and MP4 fragments)
};

class EncodedVideoWriter : public FrameFileWriter {
public:
    EncodedVideoWriter(VideoCodec codec, EncodedVideoOptions options);
    ~EncodedVideoWriter() override;
    EncodedVideoWriter(const EncodedVideoWriter&) = delete;
    EncodedVideoWriter& operator=(const EncodedVideoWriter&) = delete;

    bool Create(const std::filesystem::path& path) override;
    bool Begin(const SerLayout& layout, std::uint64_t startTicks) override;
    bool Append(const std::uint8_t* samples, std::uint64_t ticks) override;
    bool Finish() override;
    int Error() const override { return error_; }
    std::uint32_t Frames() const override { return frames_; }

private:
    struct Encoder;
    bool Fail(int avResult);
    // Sends a picture (or, with none, the end of the stream) and writes the packets that come out.
    bool Encode(bool endOfStream);

    VideoCodec codec_;
    EncodedVideoOptions options_;
    std::unique_ptr<Encoder> encoder_;
    SerLayout layout_;
    int error_ = 0;
    std::uint32_t frames_ = 0;
    bool begun_ = false;
};
