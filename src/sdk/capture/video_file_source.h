#pragma once
// A video file as a capture source: a thread decodes the file at its own frame rate (scaled by the
// playback speed) and hands each frame on like a camera does. Playing, pausing, stepping, seeking
// and the speed are the file's own; a camera has none of them.

#include "sdk/camera/frame_ring.h"
#include "sdk/capture/frame_source.h"
#include "sdk/capture/video_file_reader.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class VideoFileSource final : public FrameSource {
public:
    static constexpr int kMinSpeed = -4;
    static constexpr int kMaxSpeed = 4;

    explicit VideoFileSource(std::string path);
    ~VideoFileSource() override;

    // Opens the file and starts playing it; false with StartFailureCode set when it cannot.
    bool Start(FrameCallback onFrame) override;
    void Stop() override;
    Resolution VideoSize() const override;
    std::int32_t StartFailureCode() const override;
    bool DeliversWhilePaused() const override { return true; }
    void SetPlaying(bool playing) override;

    bool IsPlaying() const;
    // Whether the last frame of the file was shown.
    bool AtEnd() const;
    // Length of the file; 0 when it cannot be positioned.
    MediaTime SeekableDuration() const;
    // Media time of the frame shown last.
    MediaTime Position() const;
    // Moves to the frame nearest t; while paused that frame is shown at once.
    bool Seek(MediaTime t);
    // Pauses and shows the next frame; false at the end of the file.
    bool Step();
    int Speed() const;
    // Clamped to kMinSpeed..kMaxSpeed; each step doubles or halves the rate every two steps.
    void SetSpeed(int speed);
    // Playback rate of a speed: 2^(speed / 2).
    static double RateOfSpeed(int speed);

private:
    void Run();
    // All three are called with mutex_ held.
    // Decodes the next frame into held_; false at the end of the file.
    bool DecodeHeld();
    // Hands held_ on as the frame on screen.
    void DeliverHeld();
    // The held frame, or else the next one, goes on screen; false at the end.
    bool DeliverNext();
    void Reanchor();

    std::string path_;
    FrameCallback onFrame_;
    FrameRing ring_{4};
    VideoFileReader reader_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::int32_t failure_ = 0;
    bool opened_ = false;
    bool stopping_ = false;
    bool playing_ = false;
    bool atEnd_ = false;
    int speed_ = 0;
    MediaTime position_ = 0;
    std::uint64_t delivered_ = 0;
    // Decoded, waiting for its time to be shown.
    std::shared_ptr<CameraFrame> held_;
    MediaTime heldTime_ = 0;
    // The media time anchor_ at the clock time anchorClock_: frame times are due relative to it.
    MediaTime anchor_ = 0;
    std::chrono::steady_clock::time_point anchorClock_;
    bool anchored_ = false;
    std::thread thread_;
};
