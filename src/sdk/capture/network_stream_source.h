#pragma once
// A live network stream as a capture source (a received broadcast, a stream address): a thread of
// its own opens the stream, so the caller never waits on the network, then decodes each picture and
// hands it on at the pace of the stream's time stamps. Whether the opening worked is told through
// the events, from that thread: opened with the picture size, or failed with a VideoFileError code
// (kNoAnswer when nothing answered in time, kNoPicture with a detail of what came when data
// came but no picture decoded in time). A stream that ends or goes silent leaves its last
// picture; it has no position, speed or steps.

#include "sdk/camera/frame_ring.h"
#include "sdk/capture/frame_source.h"
#include "sdk/capture/video_file_reader.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct NetworkStreamEvents {
    std::function<void(Resolution size)> opened;
    std::function<void(std::int32_t code)> failed;
};

class NetworkStreamSource final : public FrameSource {
public:
    NetworkStreamSource(std::string url, StreamOpenOptions options);
    ~NetworkStreamSource() override;

    // Set before Start.
    void SetEvents(NetworkStreamEvents events) { events_ = std::move(events); }
    // Starts the thread that opens the stream; true unless it already runs.
    bool Start(FrameCallback onFrame) override;
    void Stop() override;
    // Empty until the stream opened.
    Resolution VideoSize() const override;
    std::int32_t StartFailureCode() const override;
    std::string StartFailureDetail() const override;

private:
    void Run();
    // Waits until the frame's time is due (false when stopped meanwhile).
    bool WaitUntilDue(MediaTime t);

    std::string url_;
    StreamOpenOptions options_;
    NetworkStreamEvents events_;
    FrameCallback onFrame_;
    FrameRing ring_{4};
    VideoFileReader reader_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    Resolution size_;
    std::int32_t failure_ = 0;
    std::string failureDetail_;
    bool anchored_ = false;
    MediaTime anchor_ = 0;
    std::chrono::steady_clock::time_point anchorClock_;
    std::uint64_t delivered_ = 0;
    std::thread thread_;
};
