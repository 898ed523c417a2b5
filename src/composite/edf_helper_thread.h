#pragma once
// One more thread for a job step that would otherwise leave a core idle (a stack of two frames is
// registered as one pair). It runs the tasks posted to it in turn, and shares a loop's items with
// the thread that hands it the loop, item by item, so that the loop never waits for the helper to
// finish a task it was busy with. Where no thread can be had, posted tasks run when their result is
// asked for and loops run on the caller alone.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class EdfHelperThread {
public:
    EdfHelperThread();
    // Runs what is still queued, then ends the thread.
    ~EdfHelperThread();
    EdfHelperThread(const EdfHelperThread&) = delete;
    EdfHelperThread& operator=(const EdfHelperThread&) = delete;

    // The task runs on the helper after those posted before it. It must hold what it reads (by
    // value or shared): the poster may be gone by the time it runs.
    template <typename Task> auto Post(Task task) -> std::future<decltype(task())> {
        using Result = decltype(task());
        auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
        std::future<Result> result = packaged->get_future();
        if (!Enqueue([packaged] { (*packaged)(); }))
            return std::async(std::launch::deferred, [packaged, shared = result.share()] {
                (*packaged)();
                return shared.get();
            });
        return result;
    }

    // item(i) for every i in [0, count), here and on the helper when it is free; returns once all
    // are done, throwing the first exception an item threw.
    void ForEach(int count, const std::function<void(int)>& item);

private:
    bool Enqueue(std::function<void()> task);
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

// item(i) for every i in [0, count): shared with the helper when there is one.
void EdfForEach(EdfHelperThread* helper, int count, const std::function<void(int)>& item);

// The task on the helper when there is one, else run when its result is asked for.
template <typename Task> auto EdfPost(EdfHelperThread* helper, Task task) -> std::future<decltype(task())> {
    return helper != nullptr ? helper->Post(std::move(task))
                             : std::async(std::launch::deferred, std::move(task));
}
