#pragma once
// The engine's worker threads for its row loops. A task runs as task(k, N) on N workers, worker k
// taking the k-th of N bands of rows (EdfRowsOfWorker); every task is written so that its result does not
// depend on N (sums are kept per worker, at most four, and added at the end).

#include "composite/edf_frame_geometry.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

constexpr int kEdfMaxWorkers = 4;

// Rows first .. end - 1 of a row loop, in `count` bands of neighbouring rows: worker `k`'s band.
// Rows dealt out in turn had every worker read every row of a filter's window, as much memory
// traffic on each as on one.
class EdfRowsOfWorker {
public:
    EdfRowsOfWorker(int first, int end, int k, int count)
        : begin_(first + Share(end - first, k, count)), end_(first + Share(end - first, k + 1, count)) {}

    class Iterator {
    public:
        explicit Iterator(int row) : row_(row) {}
        int operator*() const { return row_; }
        Iterator& operator++() {
            ++row_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return row_ != other.row_; }

    private:
        int row_;
    };
    Iterator begin() const { return Iterator(begin_); }
    Iterator end() const { return Iterator(end_); }

private:
    static int Share(int rows, int k, int count) {
        return rows <= 0 ? 0 : int(std::int64_t(rows) * k / std::max(count, 1));
    }
    int begin_;
    int end_;
};

// Cells 0 .. cells - 1 of a loop over a whole plane, in `count` runs: worker `k`'s run [first, end).
inline std::pair<std::size_t, std::size_t> EdfCellsOfWorker(std::size_t cells, int k, int count) {
    return {cells * std::size_t(k) / std::size_t(count), cells * std::size_t(k + 1) / std::size_t(count)};
}

// The workers a run gets: `forced` when it is not negative (at most four), otherwise two for frames
// large enough to gain from them and up to four for large runs; odd counts drop by one and fewer than
// two mean none.
int ChooseWorkerCount(int forced, int frameCount, const EdfFrameGeometry& frame);

class EdfWorkerPool {
public:
    using Task = std::function<void(int worker, int workerCount)>;
    // Small levels run on the calling thread alone: waking the workers costs more than they would do.
    enum class Spread { AllWorkers, OneWorker };

    EdfWorkerPool() = default;
    ~EdfWorkerPool() { Stop(); }
    EdfWorkerPool(const EdfWorkerPool&) = delete;
    EdfWorkerPool& operator=(const EdfWorkerPool&) = delete;

    // Makes `count` workers when count >= 2: the calling thread and count - 1 threads (fewer when
    // threads cannot be had).
    void Start(int count);
    void Stop();
    int count() const { return count_; }
    // Runs the task on every worker, worker 0 on this thread, and returns when all are done; without
    // workers (or spread over one), task(0, 1) here.
    void Run(const Task& task, Spread spread = Spread::AllWorkers);

private:
    void Loop(int worker, std::uint64_t seen);
    // Waits for a task newer than `seen`; false when the pool stops.
    bool WaitForTask(std::uint64_t seen);
    void WaitUntilDone();

    int count_ = 0;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    // A step hands the workers many short tasks in a row: each side spins a little before it sleeps,
    // so that a task starts and ends without a round trip through the scheduler.
    std::atomic<std::uint64_t> generation_ = 0;
    std::atomic<int> pending_ = 0;
    std::atomic<int> sleepingWorkers_ = 0;
    std::atomic<bool> callerSleeping_ = false;
    std::atomic<bool> quit_ = false;
    const Task* task_ = nullptr;
};
