#pragma once
// A thread of its own that works on the newest frame handed to it. A frame that comes while the
// last one is being worked on replaces the one waiting, so slow work drops frames instead of
// holding up the camera. After Stop returns the work runs no more; the destructor stops.

#include <opencv2/core.hpp>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class LiveFrameWorker {
public:
    using Work = std::function<void(const cv::Mat& frame)>;

    explicit LiveFrameWorker(Work work);
    ~LiveFrameWorker();
    LiveFrameWorker(const LiveFrameWorker&) = delete;
    LiveFrameWorker& operator=(const LiveFrameWorker&) = delete;

    // Any thread; the worker keeps its own reference to the frame's pixels.
    void Offer(const cv::Mat& frame);
    void Stop();

private:
    void Run();

    Work work_;
    std::mutex mutex_;
    std::condition_variable wake_;
    cv::Mat waiting_;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once everything above is made
};
