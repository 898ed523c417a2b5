/*
 * Takes a recording from its first offered frame to a finished file. Start creates the file, the
 * first usable frame writes the header and sets up the pool and writer thread, and WriteLoop
 * appends what the offers copy into the pool. A limit or a write error ends the recording from
 * inside, but the file stays open until Stop closes the pool, joins the thread and finishes it.
 */
#include "sdk/capture/ser_recorder.h"

#include <algorithm>
#include <cctype>
#include <string>

std::unique_ptr<FrameFileWriter> MakeFrameFileWriter(const std::filesystem::path& path,
                                                     const EncodedVideoOptions& encoding) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // For AVI any codec other than Raw becomes Mjpeg, H264 included.
    if (extension == ".avi")
        return std::make_unique<EncodedVideoWriter>(
            encoding.aviCodec == VideoCodec::Raw ? VideoCodec::Raw : VideoCodec::Mjpeg, encoding);
    if (extension == ".mp4")
        return std::make_unique<EncodedVideoWriter>(VideoCodec::H264, encoding);
    return std::make_unique<SerWriter>();
}

SerRecorder::~SerRecorder() {
    Stop();
}

bool SerRecorder::Start(const std::filesystem::path& path, const RecordingRequest& request) {
    Stop();
    std::unique_ptr<FrameFileWriter> writer = MakeFrameFileWriter(path, request.encoding);
    if (!writer->Create(path)) {
        error_ = writer->Error();
        return false;
    }
    // Held alone so that no offer sees a half-reset recording. A failed Create has returned before
    // this, leaving the previous recording's counts in place.
    std::unique_lock lock(offerLock_);
    encoded_ = dynamic_cast<EncodedVideoWriter*>(writer.get()) != nullptr;
    writer_ = std::move(writer);
    path_ = path;
    request_ = request;
    started_ = std::chrono::steady_clock::now();
    lastedMs_ = -1;
    accepted_ = 0;
    endReported_ = false;
    layout_.reset();
    pool_.reset();
    written_ = 0;
    dropped_ = 0;
    error_ = 0;
    firstWrittenTicks_ = 0;
    lastWrittenTicks_ = 0;
    accepting_ = true;
    recording_ = true;
    return true;
}

void SerRecorder::Offer(const CameraFrame& frame, std::uint64_t ticks) {
    std::shared_lock lock(offerLock_);
    // After a write error the recording is over: later frames are neither written nor dropped.
    if (!accepting_ || !recording_)
        return;
    // Checked before the copy as well, because time can run out between two frames. A seconds
    // limit is noticed only when a frame arrives.
    if (LimitReached()) {
        EndByItself();
        return;
    }
    const std::optional<SerLayout> layout = SerLayoutOf(frame);
    if (!pool_) {
        // The first frame: its layout is the file's; the header and pool follow from it. Offers
        // come from one capture thread, so no other offer races this one.
        if (!layout) {
            dropped_ += 1;
            return;
        }
        if (!writer_->Begin(*layout, ticks)) {
            // Not even the header could be written: the recording ends as a write error does.
            error_ = writer_->Error();
            EndByItself();
            return;
        }
        const std::size_t frameBytes = std::size_t(layout->FrameBytes());
        const std::size_t poolBytes = encoded_ ? options_.encodedPoolBytes : options_.poolBytes;
        const std::size_t byBytes = poolBytes / std::max<std::size_t>(frameBytes, 1);
        layout_ = layout;
        // With 6,220,800-byte frames (1920 x 1080 x 3) the default 512 MiB has room for 86, so
        // poolFrames caps the pool at 64; the 128 MiB of an encoded file gives 21.
        pool_ = std::make_unique<FramePool>(std::max<std::size_t>(2, std::min(options_.poolFrames, byBytes)),
                                            frameBytes);
        thread_ = std::thread([this] { WriteLoop(); });
    }
    if (layout != layout_ || !pool_->Put(ticks, [&](std::uint8_t* out) { PackFrameSamples(frame, out); }))
        dropped_ += 1;
    else
        accepted_ += 1;
    if (LimitReached())
        EndByItself();
}

bool SerRecorder::LimitReached() const {
    if (request_.frameLimit > 0 && accepted_ >= request_.frameLimit)
        return true;
    return request_.secondsLimit > 0 &&
           std::chrono::steady_clock::now() - started_ >= std::chrono::seconds(request_.secondsLimit);
}

void SerRecorder::NoteEnd() {
    const auto lasted =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    // The exchange succeeds only from -1, so a recording that hit its limit at 10 s and is stopped
    // at 15 s keeps 10 s.
    std::int64_t running = -1;
    lastedMs_.compare_exchange_strong(running, std::int64_t(lasted.count()));
}

// The handler runs on the thread that found the end, so it must not call Stop: an offer still
// holds offerLock_ shared, and the writer thread would join itself.
void SerRecorder::EndByItself() {
    NoteEnd();
    recording_ = false;
    if (!endReported_.exchange(true) && ended_)
        ended_();
}

void SerRecorder::WriteLoop() {
    while (FramePool::Buffer* buffer = pool_->Take()) {
        if (error_ == 0 && writer_->Append(buffer->samples.data(), buffer->ticks)) {
            if (written_ == 0)
                firstWrittenTicks_ = buffer->ticks;
            lastWrittenTicks_ = buffer->ticks;
            written_ += 1;
        } else {
            // After an error the loop keeps taking buffers and giving them back, counting each as
            // dropped, until the pool is drained.
            dropped_ += 1;
            if (error_ == 0) {
                error_ = writer_->Error();
                // The recording ends: later frames are refused instead of queued.
                EndByItself();
            }
        }
        pool_->Give(buffer);
    }
}

RecordingStatus SerRecorder::Stop() {
    {
        std::unique_lock lock(offerLock_);
        if (!writer_)
            return Status();
        accepting_ = false;
        if (pool_)
            pool_->Close();
        // Noted before the join, so the time spent writing out the queue does not count as
        // recording time.
        NoteEnd();
    }
    // Joined without the lock. Offers now see accepting_ false and return before they reach the
    // pool or writer, which are reset below.
    if (thread_.joinable())
        thread_.join();
    const bool anyFrame = writer_->Frames() > 0;
    // SerWriter's Finish also returns false for a file without frames, so that case is not
    // reported as an error. An earlier error is kept.
    if (!writer_->Finish() && anyFrame && error_ == 0)
        error_ = writer_->Error();
    writer_.reset();
    // A recording stopped before its first frame leaves no file behind: it would hold no video.
    if (!anyFrame) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    pool_.reset();
    recording_ = false;
    return Status();
}

RecordingStatus SerRecorder::Status() const {
    RecordingStatus s;
    s.recording = recording_;
    s.written = written_;
    s.dropped = dropped_;
    s.error = error_;
    const std::uint64_t first = firstWrittenTicks_, last = lastWrittenTicks_;
    // Frames span one interval fewer than their number, and ticks are 100 ns: 31 frames over
    // 10,000,000 ticks give 30 per second.
    if (s.written >= 2 && last > first)
        s.rate = double(s.written - 1) * 1e7 / double(last - first);
    if (const std::int64_t lasted = lastedMs_; lasted >= 0)
        s.seconds = lasted / 1000;
    else if (s.recording)
        s.seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_)
                .count();
    return s;
}
