#pragma once
// Reads the frames of a video file or a live network stream through FFmpeg: the first video stream,
// decoded and converted to blue-green-red rows. A file's bytes reach FFmpeg only through our own
// read and seek callbacks, so a file never names another file, device or network resource for
// FFmpeg to open. A stream is opened by FFmpeg's network protocols alone (never a local file, even
// from a playlist), and every wait on the network ends at a time-out or when Interrupt is called.

#include "sdk/camera/camera_frame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Failure codes of opening a video file source, as the main window tells them apart.
namespace VideoFileError {
constexpr std::int32_t kNotFound = std::int32_t(0x80040216u);          // no such file
constexpr std::int32_t kInvalidFormat = std::int32_t(0x8004022Fu);     // a known container, damaged
constexpr std::int32_t kUnknownFileType = std::int32_t(0x80040240u);   // no demuxer recognises it
constexpr std::int32_t kUnsupportedStream = std::int32_t(0x80040265u); // no decodable video stream
constexpr std::int32_t kStartFailed = std::int32_t(0x80004005u);       // anything else
constexpr std::int32_t kNoAnswer = std::int32_t(0x800705B4u);          // a stream: nothing answered in time
constexpr std::int32_t kRefused = std::int32_t(0x8007274Du);           // a stream: the connection was refused
constexpr std::int32_t kNoPicture =
    std::int32_t(0x80040256u); // a stream sent data, no picture decoded in time
} // namespace VideoFileError

// How a network stream is opened.
struct StreamOpenOptions {
    int timeoutMs = 10000; // a wait in which nothing arrives gives up after this long
    // A stream that sends but gives no picture (joined between two key frames, a codec that cannot
    // start there) is given up after this long; never shorter than timeoutMs.
    int firstPictureTimeoutMs = 30000;
    bool rtspOverTcp = false; // RTSP sends its RTP packets within its own TCP connection
};

// Media time in units of 100 ns, the unit of the playback calls.
using MediaTime = std::int64_t;
constexpr MediaTime kMediaTimePerSecond = 10'000'000;

class VideoFileReader {
public:
    VideoFileReader();
    ~VideoFileReader();
    VideoFileReader(const VideoFileReader&) = delete;
    VideoFileReader& operator=(const VideoFileReader&) = delete;

    // 0 on success, else one of the VideoFileError codes.
    std::int32_t Open(const std::string& path);
    // The same over bytes in memory (tests and fuzzing).
    std::int32_t OpenMemory(std::vector<std::uint8_t> bytes);
    // A live stream at a network address (rtsp, rtp, udp, http, https); the same codes, and
    // kNoAnswer or kRefused when nothing answered, kNoPicture when data came but no picture decoded.
    std::int32_t OpenStream(const std::string& url, const StreamOpenOptions& options);
    // After a failed OpenStream: what was received, as "container, codec, width×height" for what is
    // known (empty when nothing was).
    std::string FailureDetail() const;
    // Any thread: ends the wait of an open or a read under way, and every later one.
    void Interrupt();

    int Width() const;
    int Height() const;
    // Frames per second of the stream; 25 when the file does not say.
    double FrameRate() const;
    // Length of the stream; 0 when unknown.
    MediaTime Duration() const;
    // Whether the file can be positioned (a duration is known and the bytes can be sought).
    bool Seekable() const;

    // Decodes the next frame into out as RGB24 (blue, green, red; rows top to bottom, stride a
    // multiple of 4); time gets its media time from the start of the stream. False at the end of
    // the stream or when nothing more can be decoded.
    bool ReadFrame(CameraFrame& out, MediaTime* time);
    // Positions the stream so that the next ReadFrame gives the frame nearest to t from there on:
    // the first one that starts less than half a frame before t. False when the file cannot be
    // positioned or no frame follows t.
    bool SeekTo(MediaTime t);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
