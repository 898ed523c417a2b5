#include "composite/edf_helper_thread.h"

#include "composite/edf_working_memory.h"

#include <atomic>
#include <exception>
#include <system_error>

namespace {

// A loop shared between its caller and the helper: each takes the next item until none is left.
// The helper may come to it long after the caller has taken every item; it then takes none and
// touches nothing else of the caller's.
struct SharedLoop {
    SharedLoop(int count, const std::function<void(int)>& item) : count(count), item(item) {}
    void Take() {
        for (int i; (i = next.fetch_add(1)) < count;) {
            // An item that throws still counts as done: the caller waits for every item before it
            // returns (the helper reads the caller's loop) and then throws the first failure.
            try {
                item(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
            }
            if (done.fetch_add(1) + 1 == count) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }
    void WaitUntilDone() {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return done.load() == count; });
    }

    const int count;
    const std::function<void(int)>& item;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr failure;
};

} // namespace

EdfHelperThread::EdfHelperThread() {
    try {
        // A helper of a step that works in the working memory works there too.
        thread_ = std::thread([this, working = EdfInWorkingMemory()] {
            const EdfWorkingMemoryScope scope(working);
            Loop();
        });
    } catch (const std::system_error&) {
        // No thread: Post runs tasks when asked for their results, ForEach runs on the caller.
    }
}

EdfHelperThread::~EdfHelperThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

bool EdfHelperThread::Enqueue(std::function<void()> task) {
    if (!thread_.joinable())
        return false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void EdfHelperThread::Loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

void EdfHelperThread::ForEach(int count, const std::function<void(int)>& item) {
    if (count <= 0)
        return;
    const auto loop = std::make_shared<SharedLoop>(count, item);
    if (count > 1)
        Enqueue([loop] { loop->Take(); });
    loop->Take();
    loop->WaitUntilDone();
    if (loop->failure)
        std::rethrow_exception(loop->failure);
}

void EdfForEach(EdfHelperThread* helper, int count, const std::function<void(int)>& item) {
    if (helper != nullptr) {
        helper->ForEach(count, item);
        return;
    }
    for (int i = 0; i < count; ++i)
        item(i);
}
