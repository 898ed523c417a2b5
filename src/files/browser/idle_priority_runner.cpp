/*
 * Passes one task at a time from a waiting caller to a thread that lowers its own priority. Run
 * stores a pointer to the task, Loop executes it and clears the pointer, and the clearing releases
 * Run. One condition variable serves both directions, with the pointer and the running flag
 * guarded by the mutex.
 */
#include "files/browser/idle_priority_runner.h"

#include <pthread.h>
#include <sched.h>

#include <system_error>

IdlePriorityRunner::~IdlePriorityRunner() {
    Stop();
}

bool IdlePriorityRunner::Start() {
    if (thread_.joinable())
        return true;
    {
        std::lock_guard guard(mutex_);
        // Set before the thread exists; Loop would otherwise find no task and a false flag, and
        // end at once.
        running_ = true;
    }
    try {
        thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        std::lock_guard guard(mutex_);
        running_ = false;
        return false;
    }
    return true;
}

void IdlePriorityRunner::Stop() {
    {
        std::lock_guard guard(mutex_);
        running_ = false;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void IdlePriorityRunner::Run(const std::function<void()>& task) {
    std::unique_lock guard(mutex_);
    if (!running_) {
        guard.unlock();
        task();
        return;
    }
    // A bare pointer is enough because Run does not return before Loop has cleared it.
    task_ = &task;
    changed_.notify_all();
    changed_.wait(guard, [this] { return task_ == nullptr; });
}

void IdlePriorityRunner::Loop() {
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    std::unique_lock guard(mutex_);
    while (true) {
        changed_.wait(guard, [this] { return task_ != nullptr || !running_; });
        // A task handed over before Stop still runs: its caller is waiting for it.
        if (task_ != nullptr) {
            // Unlocked while the task runs, so Stop can set its flag without waiting for the task.
            guard.unlock();
            (*task_)();
            guard.lock();
            task_ = nullptr;
            changed_.notify_all();
            continue;
        }
        return;
    }
}
