/*
 * Hands frames from producers to a few writer threads and makes sure they are finished at exit.
 * Enqueue puts a job in the deque, a writer takes it out and runs the write callback outside the
 * lock, then signals finished_ for those who wait. The deque, the count of jobs being written, the
 * closing flag and the thread list share one mutex.
 */
#include "files/save_queue.h"

#include "files/save_job_writer.h"
#include "platform/available_memory.h"
#include "platform/usable_cores.h"

#include <chrono>

namespace {

constexpr std::uint64_t kAmpleMemory = std::uint64_t(1) << 30;
constexpr std::size_t kMostWaitingWhenShort = 3;

} // namespace

// 8 processors give one writer, 9 to 12 give two, 13 give three.
int SaveWriterCountFor(int logicalProcessors) {
    if (logicalProcessors > 12)
        return 3;
    return logicalProcessors > 8 ? 2 : 1;
}

bool SaveQueueRoomFor(std::optional<std::uint64_t> availableBytes, std::size_t waiting) {
    if (availableBytes && *availableBytes >= kAmpleMemory)
        return true;
    // With 3 waiting there is still room, so one producer can bring the number to 4; jobs being
    // written do not count.
    return waiting <= kMostWaitingWhenShort;
}

SaveQueue::SaveQueue(SaveQueueOptions options) : options_(std::move(options)) {
    if (!options_.logicalProcessors)
        options_.logicalProcessors = [] { return usable_cores(); };
    if (!options_.availableMemory)
        options_.availableMemory = [] { return AvailableMemoryBytes(); };
}

SaveQueue::~SaveQueue() {
    Drain();
}

bool SaveQueue::Enqueue(SaveJob job) {
    {
        std::lock_guard lock(mutex_);
        if (closing_)
            return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
    // Must run after the lock is released, because StartWriters takes the same mutex. The new
    // writers find the job already in the deque, so the earlier wake-up is not needed for them.
    std::call_once(started_, [this] { StartWriters(); });
    return true;
}

bool SaveQueue::HasRoom() const {
    return SaveQueueRoomFor(options_.availableMemory(), Waiting());
}

std::size_t SaveQueue::Waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

std::size_t SaveQueue::Unfinished() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + writing_;
}

int SaveQueue::WriterCount() const {
    std::lock_guard lock(mutex_);
    return int(writers_.size());
}

void SaveQueue::WaitUntilWritten() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return jobs_.empty() && writing_ == 0; });
}

void SaveQueue::StartWriters() {
    const int count = SaveWriterCountFor(options_.logicalProcessors());
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i)
        writers_.emplace_back([this] { WriterLoop(); });
}

void SaveQueue::WriterLoop() {
    for (;;) {
        SaveJob job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            // Closing ends a writer only once nothing waits: the queue drains before exit.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock that removes the job, so a waiter cannot see it as
            // neither waiting nor being written.
            ++writing_;
        }
        if (options_.write)
            options_.write(job);
        job = SaveJob(); // picture and calibration block go before the next job is taken
        {
            std::lock_guard lock(mutex_);
            --writing_;
        }
        finished_.notify_all();
    }
}

void SaveQueue::Drain(const std::function<void(std::size_t unfinished)>& notice) {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    bool noticed = false;
    if (notice) {
        std::unique_lock lock(mutex_);
        while (!writers_.empty() && jobs_.size() + writing_ > 0) {
            const std::size_t unfinished = jobs_.size() + writing_;
            // The callback runs unlocked: writers keep going, and it may query the queue itself.
            lock.unlock();
            notice(unfinished);
            noticed = true;
            lock.lock();
            finished_.wait_for(lock, std::chrono::milliseconds(100));
        }
    }
    std::vector<std::thread> writers;
    {
        std::lock_guard lock(mutex_);
        // Writers need the mutex to finish, so joining while holding it would deadlock. The swap
        // also leaves a later Drain, such as the destructor's, no thread to join twice.
        writers.swap(writers_);
    }
    for (std::thread& writer : writers)
        writer.join();
    if (noticed)
        notice(0);
}

SaveQueue& TheSaveQueue() {
    static SaveQueue queue(SaveQueueOptions{{}, {}, &WriteOrReportSaveJob});
    return queue;
}
