#pragma once
// Records live frames into a video file: SER, or AVI and MP4 by the file's extension. The capture
// thread offers each frame; the recorder copies it
// into its own bounded pool (never keeping the camera's buffer) and a writer thread of its own writes
// it. A frame that finds the pool full is dropped and counted. A write error ends the recording with
// the error kept and the file valid up to its last whole frame.

#include "sdk/camera/camera_frame.h"
#include "sdk/capture/encoded_video_writer.h"
#include "sdk/capture/frame_pool.h"
#include "sdk/capture/ser_writer.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>

struct RecorderOptions {
    // The pool holds at most this many frames and this many bytes (but always two frames).
    std::size_t poolFrames = 64;
    std::size_t poolBytes = std::size_t(512) << 20;
    // The bytes bound of AVI and MP4 recordings, whose encoders hold frames of their own: it keeps a
    // large sensor's recording, encoder included, within a few hundred megabytes.
    std::size_t encodedPoolBytes = std::size_t(128) << 20;
};

// What one recording writes: its limits (0 for none) and how AVI and MP4 files are encoded.
struct RecordingRequest {
    std::uint64_t frameLimit = 0;
    std::int64_t secondsLimit = 0;
    EncodedVideoOptions encoding;
};

// The writer for a file: AVI and MP4 by the extension (case ignored), SER for any other.
std::unique_ptr<FrameFileWriter> MakeFrameFileWriter(const std::filesystem::path& path,
                                                     const EncodedVideoOptions& encoding);

struct RecordingStatus {
    bool recording = false;
    std::uint64_t written = 0;
    std::uint64_t dropped = 0; // every frame offered and not written
    int error = 0;             // the system error number that ended the recording, 0 without one
    double rate = 0;           // frames per second written, by the frames' time stamps (0 before two frames)
    std::int64_t seconds = 0;  // whole seconds from the start to now, or to its end once it has ended
};

class SerRecorder {
public:
    explicit SerRecorder(RecorderOptions options = {}) : options_(options) {}
    ~SerRecorder();
    SerRecorder(const SerRecorder&) = delete;
    SerRecorder& operator=(const SerRecorder&) = delete;

    // Creates the file and starts recording; the first frame offered sets the file's layout. False
    // with the status's error set when the file cannot be created.
    bool Start(const std::filesystem::path& path, const RecordingRequest& request = {});
    // Called once (on the capture or the writer thread) when a limit or a write error ends the
    // recording by itself;
    // Stop still finishes the file.
    void SetEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }
    // Capture thread: copies the frame when the pool has room, else counts it dropped. A frame whose
    // size or format differs from the first one's is dropped too.
    // The frame's time stamp is the time it arrives.
    void Offer(const CameraFrame& frame) { Offer(frame, SerTicksNow()); }
    // The same with a time stamp of the caller's (SerTicksNow's units), for frames replayed at a
    // rate of their own.
    void Offer(const CameraFrame& frame, std::uint64_t ticks);
    // Writes what the pool holds, finishes the file and ends the writer thread.
    RecordingStatus Stop();
    RecordingStatus Status() const;

private:
    void WriteLoop();
    // The recording ends by itself; the handler hears of it once.
    void EndByItself();
    // Its length is kept from the first end on.
    void NoteEnd();
    bool LimitReached() const;

    RecorderOptions options_;
    // Offers share it while they copy; Stop takes it alone to close the pool.
    mutable std::shared_mutex offerLock_;
    bool accepting_ = false;
    std::optional<SerLayout> layout_;
    std::unique_ptr<FramePool> pool_;
    std::unique_ptr<FrameFileWriter> writer_;
    RecordingRequest request_;
    std::chrono::steady_clock::time_point started_;
    // Milliseconds from the start to the end, -1 while the recording goes on (or before any).
    std::atomic<std::int64_t> lastedMs_{-1};
    std::uint64_t accepted_ = 0; // frames queued for writing (capture thread only)
    std::function<void()> ended_;
    std::atomic<bool> endReported_{false};
    std::filesystem::path path_;
    bool encoded_ = false; // an AVI or MP4 file
    std::thread thread_;
    std::atomic<bool> recording_{false};
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<int> error_{0};
    std::atomic<std::uint64_t> firstWrittenTicks_{0}, lastWrittenTicks_{0};
};
