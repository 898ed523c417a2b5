#pragma once
// A thread at idle priority (SCHED_IDLE) that runs one task at a time for a caller who waits for
// it: heavy work (decoding an image) yields to every other thread of the machine, while the caller
// keeps its own priority for its light work. An unprivileged thread cannot leave idle priority
// again, so the heavy work gets a thread of its own instead of the caller lowering itself.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class IdlePriorityRunner {
public:
    IdlePriorityRunner() = default;
    ~IdlePriorityRunner();
    IdlePriorityRunner(const IdlePriorityRunner&) = delete;
    IdlePriorityRunner& operator=(const IdlePriorityRunner&) = delete;

    // False when the thread could not start.
    bool Start();
    // Ends the thread after the task it is running.
    void Stop();
    // Runs the task on the idle thread and returns once it has run (on the calling thread when the
    // idle thread is not running). One caller at a time.
    void Run(const std::function<void()>& task);

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* task_ = nullptr; // under mutex_: the task waiting or running
    bool running_ = false;
    std::thread thread_;
};
