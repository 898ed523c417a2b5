#pragma once
// A running broadcast of a capture session's frames. The capture thread offers each frame; when the
// broadcast's own thread is ready for one the frame is copied (the source's buffer is never kept),
// encoded and muxed into every viewer's transport stream, each viewer starting at a key frame.
// Nobody watching, nothing is encoded; a frame that arrives while the last is still being encoded
// is skipped, so a slow encoder lowers the broadcast's rate, never the camera's.

#include "sdk/camera/camera_frame.h"
#include "sdk/capture/broadcast_server.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class LiveBroadcast {
public:
    explicit LiveBroadcast(BroadcastServerOptions options = {});
    ~LiveBroadcast();
    LiveBroadcast(const LiveBroadcast&) = delete;
    LiveBroadcast& operator=(const LiveBroadcast&) = delete;

    // Serves on the address and port (0: any free one); 0 on success, else the system error number.
    int Start(const std::string& host, int port);
    int Port() const { return server_.Port(); }
    void Stop();

    // Capture thread.
    void Offer(const CameraFrame& frame);

private:
    void Run();

    BroadcastServer server_;
    std::mutex mutex_;
    std::condition_variable wake_;
    CameraFrame waiting_;
    bool hasWaiting_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
