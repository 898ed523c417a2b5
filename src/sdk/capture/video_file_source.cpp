/*
 * Plays a video file on its own thread: a frame is decoded ahead into held_, waits until the clock
 * reaches its media time, then goes to the ring and the callback. One mutex guards both the
 * playback state and the reader, so control calls and the thread take turns; while running, the
 * thread lets the mutex go only in its waits. Controls change the state and then wake the thread,
 * which works out afresh what is due. After one successful Start the object cannot be started
 * again, even once stopped.
 */
#include "sdk/capture/video_file_source.h"

#include <algorithm>
#include <cmath>

VideoFileSource::VideoFileSource(std::string path) : path_(std::move(path)) {}

VideoFileSource::~VideoFileSource() {
    Stop();
}

bool VideoFileSource::Start(FrameCallback onFrame) {
    std::unique_lock lock(mutex_);
    if (opened_)
        return false;
    failure_ = reader_.Open(path_);
    if (failure_ != 0)
        return false;
    opened_ = true;
    onFrame_ = std::move(onFrame);
    playing_ = true; // a file starts playing as soon as it is opened
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void VideoFileSource::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The join must come after the lock is released: Run needs mutex_ to return from its wait and
    // see stopping_.
    if (thread_.joinable())
        thread_.join();
}

Resolution VideoFileSource::VideoSize() const {
    std::lock_guard lock(mutex_);
    return opened_ ? Resolution{reader_.Width(), reader_.Height()} : Resolution{};
}

std::int32_t VideoFileSource::StartFailureCode() const {
    std::lock_guard lock(mutex_);
    return failure_ != 0 ? failure_ : VideoFileError::kStartFailed;
}

double VideoFileSource::RateOfSpeed(int speed) {
    // Two steps double the rate: speed 1 gives about 1.41, speed 4 gives 4 and speed -4 gives
    // 0.25.
    return std::pow(2.0, double(std::clamp(speed, kMinSpeed, kMaxSpeed)) / 2.0);
}

void VideoFileSource::Reanchor() {
    // Frame times count from the frame on screen now, so a new speed or a resumed play goes on
    // from there without a jump.
    if (delivered_ == 0) {
        // Nothing has been shown yet, so Run sets the anchor at the first frame it holds.
        anchored_ = false;
        return;
    }
    anchor_ = position_;
    anchorClock_ = std::chrono::steady_clock::now();
    anchored_ = true;
}

bool VideoFileSource::DecodeHeld() {
    std::shared_ptr<CameraFrame> frame = ring_.Acquire();
    if (!frame)
        frame = std::make_shared<CameraFrame>(); // every ring buffer is still on screen somewhere
    MediaTime t = 0;
    if (!reader_.ReadFrame(*frame, &t))
        return false;
    held_ = std::move(frame);
    heldTime_ = t;
    return true;
}

void VideoFileSource::DeliverHeld() {
    std::shared_ptr<CameraFrame> frame = std::move(held_);
    held_.reset();
    position_ = heldTime_;
    // Numbers start at 1, and again at 1 when a finished file is replayed, as SetPlaying clears
    // delivered_.
    frame->number = ++delivered_;
    ring_.Publish(frame);
    // The callback runs with mutex_ held, so it must not call methods of this object that lock it.
    if (onFrame_)
        onFrame_(frame);
}

bool VideoFileSource::DeliverNext() {
    // A frame already decoded for playback goes first, so stepping out of play skips none.
    if (!held_ && !DecodeHeld()) {
        atEnd_ = true;
        return false;
    }
    DeliverHeld();
    return true;
}

void VideoFileSource::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!playing_) {
            wake_.wait(lock, [this] { return stopping_ || playing_; });
            continue;
        }
        if (!held_ && !DecodeHeld()) {
            // The end: the last frame stays on screen, paused.
            atEnd_ = true;
            playing_ = false;
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!anchored_) {
            anchor_ = heldTime_;
            anchorClock_ = now;
            anchored_ = true;
        }
        // At speed 2 the rate is 2, so a frame 400000 units past the anchor (0.04 s of media) is
        // due 0.02 s after anchorClock_.
        const double seconds =
            double(heldTime_ - anchor_) / double(kMediaTimePerSecond) / RateOfSpeed(speed_);
        const auto due = anchorClock_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(std::max(seconds, 0.0)));
        // No frame is dropped: when decoding falls behind, late frames go out one after another
        // until they catch up.
        if (now >= due) {
            DeliverHeld();
            continue;
        }
        // Any change of state wakes the wait; the loop then looks at everything afresh.
        wake_.wait_until(lock, due);
    }
}

void VideoFileSource::SetPlaying(bool playing) {
    {
        std::lock_guard lock(mutex_);
        if (!opened_ || playing == playing_)
            return;
        if (playing && atEnd_ && reader_.Seekable() && reader_.SeekTo(0)) {
            // Playing a finished file plays it again from its start.
            held_.reset();
            atEnd_ = false;
            // Zero makes Reanchor drop the anchor; with the old end position as anchor, every
            // frame from the start would be due at once.
            delivered_ = 0;
        }
        playing_ = playing;
        Reanchor();
    }
    wake_.notify_all();
}

bool VideoFileSource::IsPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

bool VideoFileSource::AtEnd() const {
    std::lock_guard lock(mutex_);
    return atEnd_;
}

MediaTime VideoFileSource::SeekableDuration() const {
    std::lock_guard lock(mutex_);
    return opened_ && reader_.Seekable() ? reader_.Duration() : 0;
}

MediaTime VideoFileSource::Position() const {
    std::lock_guard lock(mutex_);
    return position_;
}

bool VideoFileSource::Seek(MediaTime t) {
    bool ok = false;
    {
        std::lock_guard lock(mutex_);
        if (!opened_ || !reader_.Seekable())
            return false;
        // A frame decoded at the old position must not be shown after the move.
        held_.reset();
        ok = reader_.SeekTo(t);
        atEnd_ = !ok;
        if (ok && !playing_)
            DeliverNext(); // a paused file shows where it now stands
        // While playing, the next held frame becomes the anchor and is due at once, wherever the
        // seek landed.
        anchored_ = false;
    }
    wake_.notify_all();
    return ok;
}

bool VideoFileSource::Step() {
    bool ok = false;
    {
        std::lock_guard lock(mutex_);
        if (!opened_)
            return false;
        playing_ = false;
        ok = DeliverNext();
    }
    wake_.notify_all();
    return ok;
}

int VideoFileSource::Speed() const {
    std::lock_guard lock(mutex_);
    return speed_;
}

void VideoFileSource::SetSpeed(int speed) {
    {
        std::lock_guard lock(mutex_);
        speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed);
        Reanchor();
    }
    wake_.notify_all();
}
