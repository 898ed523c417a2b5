#include "composite/edf_worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

int edf_available_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int ChooseWorkerCount(int forced, int frameCount, const EdfFrameGeometry& frame) {
    int count = 0;
    if (forced >= 0) {
        count = std::min(forced, kEdfMaxWorkers);
    } else {
        const int processors = edf_available_processors();
        // Work in units of 4 M cells: a run of fewer than two does not pay for the threads.
        const std::uint64_t units = std::uint64_t(frameCount) * std::uint64_t(frame.paddedWidth) *
                                    std::uint64_t(frame.paddedHeight) / 4194304u;
        if (frameCount >= 4 && units >= 2 && frame.width >= 128 && frame.height >= 128 && processors >= 2)
            count = int(
                std::min<std::uint64_t>({std::uint64_t(processors), std::uint64_t(kEdfMaxWorkers), units}));
    }
    if (count % 2 != 0)
        count -= 1;
    return count < 2 ? 0 : count;
}

void EdfWorkerPool::Start(int count) {
    if (count < 2)
        return;
    quit_ = false;
    for (int k = 0; k < count; ++k) {
        try {
            threads_.emplace_back([this, k] { Loop(k); });
        } catch (const std::system_error&) {
            break;
        }
    }
    // An odd number of started threads still works: every task takes N from the count.
    count_ = int(threads_.size());
}

void EdfWorkerPool::Loop(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        const Task* task = nullptr;
        int active = 0;
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_)
                return;
            seen = generation_;
            task = task_;
            active = active_;
        }
        if (worker < active)
            (*task)(worker, active);
        {
            std::lock_guard lock(mutex_);
            if (--pending_ == 0)
                done_.notify_one();
        }
    }
}

void EdfWorkerPool::Run(const Task& task, Spread spread) {
    if (count_ < 2) {
        task(0, 1);
        return;
    }
    std::unique_lock lock(mutex_);
    task_ = &task;
    active_ = spread == Spread::OneWorker ? 1 : count_;
    pending_ = count_;
    ++generation_;
    start_.notify_all();
    done_.wait(lock, [this] { return pending_ == 0; });
    task_ = nullptr;
}

void EdfWorkerPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
    threads_.clear();
    count_ = 0;
}
