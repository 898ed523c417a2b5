#include "composite/edf_worker_pool.h"
#include "platform/usable_cores.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

constexpr std::uint64_t kTwoWorkersMinCells = 131072;

} // namespace

int ChooseWorkerCount(int forced, int frameCount, const EdfFrameGeometry& frame) {
    int count = 0;
    if (forced >= 0) {
        count = std::min(forced, kEdfMaxWorkers);
    } else {
        const int processors = usable_cores();
        // Work in units of 4 M cells: more than two workers pay for their hand-overs from two units on.
        const std::uint64_t units = std::uint64_t(frameCount) * std::uint64_t(frame.paddedWidth) *
                                    std::uint64_t(frame.paddedHeight) / 4194304u;
        // Two pay from frames of about 360 x 360 on; smaller rows end before a worker has woken.
        const bool twoPay = std::uint64_t(frame.width) * std::uint64_t(frame.height) >= kTwoWorkersMinCells;
        if (frame.width >= 128 && frame.height >= 128 && processors >= 2) {
            if (frameCount >= 4 && units >= 2)
                count = int(std::min<std::uint64_t>(
                    {std::uint64_t(processors), std::uint64_t(kEdfMaxWorkers), units}));
            else if (twoPay)
                count = 2;
        }
    }
    if (count % 2 != 0)
        count -= 1;
    return count < 2 ? 0 : count;
}

namespace {

// How long either side polls before it sleeps on its condition variable: long enough for the next
// task of a step, which follows within microseconds; longer polls burned CPU time other threads
// needed on a busy machine (a stack posts thousands of tasks, each leaving four pollers).
constexpr auto kSpinTime = std::chrono::microseconds(15);

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Polls `ready` for up to kSpinTime; true when it became true meanwhile.
template <typename Ready> bool SpinFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (int round = 0;; ++round) {
        if (ready())
            return true;
        CpuRelax();
        if ((round & 63) == 63 && std::chrono::steady_clock::now() >= until)
            return false;
    }
}

} // namespace

void EdfWorkerPool::Start(int count) {
    if (count < 2)
        return;
    quit_ = false;
    // A pool started again after Stop has counted tasks before: its new workers wait for the next.
    const std::uint64_t started = generation_.load();
    // The calling thread is worker 0: it takes its share of every task instead of waiting idle.
    for (int k = 1; k < count; ++k) {
        try {
            threads_.emplace_back([this, k, started] { Loop(k, started); });
        } catch (const std::system_error&) {
            break;
        }
    }
    // An odd number of started threads still works: every task takes N from the count.
    count_ = threads_.empty() ? 0 : int(threads_.size()) + 1;
}

bool EdfWorkerPool::WaitForTask(std::uint64_t seen) {
    const auto posted = [&] {
        return quit_.load(std::memory_order_acquire) || generation_.load(std::memory_order_acquire) != seen;
    };
    if (!SpinFor(posted)) {
        std::unique_lock lock(mutex_);
        ++sleepingWorkers_;
        start_.wait(lock, posted);
        --sleepingWorkers_;
    }
    return !quit_.load(std::memory_order_acquire);
}

void EdfWorkerPool::Loop(int worker, std::uint64_t seen) {
    while (WaitForTask(seen)) {
        seen = generation_.load(std::memory_order_acquire);
        (*task_)(worker, count_);
        // Sequentially consistent on both sides: the caller stores its flag, then reads the count.
        if (pending_.fetch_sub(1) == 1 && callerSleeping_.load()) {
            std::lock_guard lock(mutex_);
            done_.notify_one();
        }
    }
}

void EdfWorkerPool::WaitUntilDone() {
    const auto done = [&] { return pending_.load() == 0; };
    if (SpinFor(done))
        return;
    std::unique_lock lock(mutex_);
    callerSleeping_ = true;
    done_.wait(lock, done);
    callerSleeping_ = false;
}

void EdfWorkerPool::Run(const Task& task, Spread spread) {
    // One worker's share runs here: handing it over would wake every worker for nothing.
    if (count_ < 2 || spread == Spread::OneWorker) {
        task(0, 1);
        return;
    }
    task_ = &task;
    pending_.store(count_ - 1, std::memory_order_relaxed);
    {
        // Under the lock, so that a worker about to sleep either sees the new task or is woken.
        std::lock_guard lock(mutex_);
        generation_.fetch_add(1, std::memory_order_release);
    }
    if (sleepingWorkers_.load() > 0)
        start_.notify_all();
    // The workers read the task until they are done with it, whatever worker 0's share did.
    try {
        task(0, count_);
    } catch (...) {
        WaitUntilDone();
        task_ = nullptr;
        throw;
    }
    WaitUntilDone();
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
