#pragma once
// The background save queue: frames named on the user-interface thread wait here for one to three
// writer threads. Producers ask HasRoom before they grab, which bounds memory when it runs short.
// At exit the queue drains: every waiting frame is still written, the user told while that lasts.

#include "files/save_job.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// How many writers a machine gets: one, two above 8 logical processors, three above 12.
int SaveWriterCountFor(int logicalProcessors);
// The back-pressure rule: room while at least 1 GiB is available (an unknown amount is not), and
// otherwise while at most 3 jobs wait.
bool SaveQueueRoomFor(std::optional<std::uint64_t> availableBytes, std::size_t waiting);

struct SaveQueueOptions {
    // Processors this process may use; the platform's usable cores when empty.
    std::function<int()> logicalProcessors;
    // Physical memory available now; the kernel's MemAvailable when empty.
    std::function<std::optional<std::uint64_t>()> availableMemory;
    // Writes one job on a writer thread; it may touch no widget.
    std::function<void(const SaveJob&)> write;
};

class SaveQueue {
public:
    explicit SaveQueue(SaveQueueOptions options);
    // Drains without a notice.
    ~SaveQueue();
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // Appends a job and wakes the writers; the first job starts them. False once draining began.
    bool Enqueue(SaveJob job);
    bool HasRoom() const;
    std::size_t Waiting() const;
    // Jobs waiting or being written.
    std::size_t Unfinished() const;
    int WriterCount() const;
    // Blocks until no job waits or is being written (the queue stays open).
    void WaitUntilWritten() const;

    // Exit: takes no more jobs, lets the writers finish every job, then ends them. While jobs are
    // unfinished, notice is called about every tenth of a second with their number (on the calling
    // thread), and once with 0 at the end when it was called at all.
    void Drain(const std::function<void(std::size_t unfinished)>& notice = {});

private:
    void StartWriters();
    void WriterLoop();

    SaveQueueOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;             // writers: a job arrived or the queue closes
    mutable std::condition_variable finished_; // drain and waits: a job was finished
    std::deque<SaveJob> jobs_;
    std::size_t writing_ = 0;
    bool closing_ = false;
    std::once_flag started_;
    std::vector<std::thread> writers_; // guarded by mutex_ as well
};

// The process-wide queue, writing through WriteSaveJob and reporting failures through
// TheSaveFailures().
SaveQueue& TheSaveQueue();
