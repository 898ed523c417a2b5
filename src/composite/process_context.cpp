#include "composite/process_context.h"

#include <chrono>

ProcessContextBase::~ProcessContextBase() {
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

bool ProcessContextBase::Start(std::function<void(int percent)> report) {
    if (worker_.joinable())
        return false;
    worker_ = std::thread([this, report = std::move(report)] {
        Process(report);
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (report)
            report(101); // the job has ended
    });
    return true;
}

bool ProcessContextBase::WaitFor(int milliseconds) {
    if (!worker_.joinable())
        return true;
    std::unique_lock lock(mutex_);
    const bool done =
        ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return done_; });
    lock.unlock();
    if (done)
        worker_.join();
    return done;
}
