#pragma once
// A job with one worker thread that a progress dialog starts, watches and cancels. The worker
// reports its progress through the callback it is started with; it never touches a window.

#include <functional>

class BackgroundJob {
public:
    virtual ~BackgroundJob() = default;
    // Starts the worker; report is called on the worker's thread with percentages (above 100: done).
    virtual bool Start(std::function<void(int percent)> report) = 0;
    virtual bool HasWorker() const = 0;
    // Asks the worker to stop; it ends at its next check.
    virtual void RequestCancel() = 0;
    // True once the worker has ended (at once without one); waits at most the given time.
    virtual bool WaitFor(int milliseconds) = 0;
};
