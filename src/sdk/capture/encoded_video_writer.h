#pragma once
// Writes recordings as encoded video through FFmpeg's libraries: AVI holding uncompressed frames or
// Motion JPEG, and MP4 holding H.264 made by libx264. Frames arrive as packed samples and become
// 8-bit pictures (packed_frame_picture.h) that libswscale turns into the encoder's pixel format.
// MP4 is written in fragments of at most a key-frame interval or 1.5 s, so a recording cut off by a
// full disk or a crash still plays up to its last whole fragment. AVI frames reach the file one by
// one, each followed by the file's sizes and frame counts (avi_running_sizes.h), so a recording cut
// off after any frame plays every frame before, without the closing index.
// Each file plays at the rate its frames arrived: MP4 frames carry their own time stamps, and an AVI
// file, whose frames all last alike, states the rate its time stamps show once it is finished.

#include "sdk/capture/avi_running_sizes.h"
#include "sdk/capture/frame_file_writer.h"
#include "sdk/capture/ser_writer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct AVPacket;

enum class VideoCodec { Raw, Mjpeg, H264 };

// How AVI and MP4 recordings are encoded.
struct EncodedVideoOptions {
    VideoCodec aviCodec = VideoCodec::Mjpeg; // Raw or Mjpeg
    double frameRate = 25;                   // the camera's rate: the encoder's budget, AVI's first rate
    int mjpegQuality = 90;                   // 1 (smallest) .. 100 (best)
    int h264Quality = 23;                    // libx264's constant rate factor, 0 (lossless) .. 51
    std::string h264Preset = "veryfast";     // libx264's speed preset; a faster one when this is too slow
    int keyFrameInterval = 50;               // at most this many frames between H.264 key frames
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
    // The libx264 preset the MP4 encoder runs at (empty before Begin and for AVI).
    const std::string& Preset() const { return preset_; }

    // The longest stretch of an MP4 recording between two key frames, so between two fragments.
    static constexpr std::uint64_t kMaxFragmentTicks = 15'000'000; // 1.5 s in 100 ns

private:
    struct Encoder;
    bool Fail(int avResult);
    // Sends a picture (or, with none, the end of the stream) and writes the packets that come out.
    bool Encode(bool endOfStream);
    // Writes the packet held back, which lasts until `nextPts` (the codec's time base), and holds
    // `packet` (may be null at the end) in its place.
    bool WriteHeldPacket(std::int64_t nextPts, AVPacket* packet);
    // Hands the AVI frames written to the file and states them in its header.
    bool StateAviFramesInFile();
    // The mean time between frames in the codec's time base: the last frame's length.
    std::int64_t MeanFrameDuration() const;
    // AVI's rate from the frames' time stamps, written into the closed file.
    void StateRecordedAviRate();

    VideoCodec codec_;
    EncodedVideoOptions options_;
    std::unique_ptr<Encoder> encoder_;
    AviRunningSizes aviSizes_;
    SerLayout layout_;
    std::filesystem::path path_;
    std::string preset_;
    std::uint64_t firstTicks_ = 0, lastTicks_ = 0, lastKeyTicks_ = 0;
    std::int64_t lastPts_ = -1;
    int error_ = 0;
    std::uint32_t frames_ = 0;
    bool begun_ = false;
};
