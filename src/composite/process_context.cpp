#include "composite/process_context.h"

#include <chrono>

ProcessContextBase::~ProcessContextBase() {
    cancel_ = true;
    if (!worker_.joinable())
        return;
    // The worker let go last: it ends right after this, on its own.
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();
    else
        worker_.join();
}

bool ProcessContextBase::Start(std::function<void(int percent)> report) {
    if (worker_.joinable())
        return false;
    // A context made without a shared owner (a test's on the stack) keeps its owner's lifetime.
    std::shared_ptr<ProcessContextBase> self = weak_from_this().lock();
    worker_ = std::thread([this, self = std::move(self), report = std::move(report)]() mutable {
        Process(report);
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (report)
            report(101); // the job has ended
        self.reset();    // the last use of this context on this thread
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
