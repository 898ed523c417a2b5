#pragma once
// ProcessContextBase: the shared state of one background stitching or HDR job. The owner fills it on
// the user-interface thread and hands it, shared, to the progress dialog, which starts the worker;
// the worker runs Process, reports its progress and checks the cancel flag. The worker holds a
// reference of its own, so however close, completion and cancel follow each other, the context is
// freed once, by whoever lets go last, and never while its worker still runs Process.

#include "controls/background_job.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class ProcessContextBase : public BackgroundJob, public std::enable_shared_from_this<ProcessContextBase> {
public:
    ProcessContextBase() = default;
    ~ProcessContextBase() override;
    ProcessContextBase(const ProcessContextBase&) = delete;
    ProcessContextBase& operator=(const ProcessContextBase&) = delete;

    bool Start(std::function<void(int percent)> report) override;
    bool HasWorker() const override { return worker_.joinable(); }
    void RequestCancel() override { cancel_ = true; }
    bool WaitFor(int milliseconds) override;

    bool cancelled() const { return cancel_; }

protected:
    // The job's work on the worker thread; report percentages, stop soon after cancelled().
    virtual void Process(const std::function<void(int percent)>& report) = 0;

private:
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};
