/*
 * Spreads the numbered parts of one call over threads that outlive it. The caller wraps its
 * function in a shared Job, queues one reference per wanted helper, then takes parts itself;
 * threads claim indices from one atomic counter, so no part runs twice. Each thread adds its count
 * once it finds no more parts, and the caller sleeps until the counts add up. A thread-local flag
 * makes nested calls run inline.
 */
#include "processing/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// One call of run_parts: the workers and the caller take parts from `next` until none is left.
struct Job {
    const std::function<void(std::int64_t)>* part = nullptr;
    std::int64_t parts = 0;
    std::atomic<std::int64_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::int64_t done = 0; // guarded by mutex

    void work() {
        std::int64_t ran = 0;
        // A thread overshoots the counter once before it stops, so `next` ends above `parts`. With
        // 5 parts, one thread may run 0, 2 and 4 and another 1 and 3; `done` then goes to 3 and 5,
        // or to 2 and 5.
        for (std::int64_t i = next.fetch_add(1); i < parts; i = next.fetch_add(1), ++ran)
            (*part)(i);
        if (ran == 0)
            return;
        std::lock_guard lock(mutex);
        done += ran;
        if (done == parts)
            finished.notify_all();
    }
};

thread_local bool t_inside_part = false;

// Marks the calling thread as running parts for as long as it lives.
class InsidePart {
public:
    InsidePart() : was_(t_inside_part) { t_inside_part = true; }
    ~InsidePart() { t_inside_part = was_; }
    InsidePart(const InsidePart&) = delete;
    InsidePart& operator=(const InsidePart&) = delete;

private:
    bool was_;
};

class WorkerPool {
public:
    ~WorkerPool() {
        {
            // Set under the lock, or a worker between testing quit_ and falling asleep could miss
            // the wake-up.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    // Offers the job to `helpers` workers, starting workers the pool does not have yet.
    void offer(const std::shared_ptr<Job>& job, int helpers) {
        {
            // Workers started below block on this mutex in loop() until the entries are queued.
            std::lock_guard lock(mutex_);
            while (int(threads_.size()) < helpers) {
                try {
                    threads_.emplace_back([this] { loop(); });
                } catch (const std::system_error&) {
                    break; // fewer helpers: the caller does the rest
                }
            }
            for (int h = 0; h < helpers; ++h)
                queue_.push_back(job);
        }
        if (helpers == 1)
            wake_.notify_one();
        else
            wake_.notify_all();
    }

private:
    void loop() {
        const InsidePart inside;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
                if (quit_)
                    return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            job->work();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::thread> threads_;
    bool quit_ = false;
};

WorkerPool& pool() {
    static WorkerPool instance;
    return instance;
}

} // namespace

namespace dibx {

void run_parts(std::int64_t parts, int helpers, const std::function<void(std::int64_t)>& part) {
    if (parts <= 0)
        return;
    if (helpers <= 0 || parts == 1 || t_inside_part) {
        for (std::int64_t i = 0; i < parts; ++i)
            part(i);
        return;
    }
    auto job = std::make_shared<Job>();
    // A borrowed pointer, not to be followed after run_parts returns. A worker that pops the job
    // late finds `next` at or past `parts` and never reaches it, while its shared_ptr keeps the
    // Job alive.
    job->part = &part;
    job->parts = parts;
    // The caller takes parts too, so 3 parts with 8 helpers asked for queue the job twice.
    pool().offer(job, int(std::min<std::int64_t>(helpers, parts - 1)));
    {
        const InsidePart inside;
        job->work();
    }
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done == job->parts; });
}

} // namespace dibx
