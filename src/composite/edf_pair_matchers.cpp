#include "composite/edf_pair_matchers.h"

#include "composite/edf_working_memory.h"

#include <system_error>
#include <utility>

EdfPairMatchers::EdfPairMatchers(std::size_t threads, Match match,
                                 std::vector<std::optional<cv::Matx23d>>& found)
    : threadCount_(threads), match_(std::move(match)), found_(found) {}

EdfPairMatchers::~EdfPairMatchers() {
    {
        // Left without Finish (the reader failed): the pairs not yet taken are not wanted.
        std::lock_guard lock(mutex_);
        closed_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void EdfPairMatchers::Start() {
    started_ = true;
    threads_.reserve(threadCount_);
    for (std::size_t k = 0; k < threadCount_; ++k) {
        try {
            {
                std::lock_guard lock(mutex_);
                ++running_;
            }
            // A registration's pairs work in its working memory.
            threads_.emplace_back([this, working = EdfInWorkingMemory()] {
                const EdfWorkingMemoryScope scope(working);
                Run();
            });
        } catch (const std::system_error&) {
            std::lock_guard lock(mutex_);
            --running_;
            break;
        }
    }
}

void EdfPairMatchers::Add(int moving, cv::Mat reference, cv::Mat movingGrey) {
    if (!started_)
        Start();
    std::unique_lock lock(mutex_);
    // One pair waits at most: a thread that is done finds it there, and the greys of more pairs
    // ahead (0.8 MB each at 640 x 480) raised a seven-frame job's peak, which the registration's
    // threads reach.
    changed_.wait(lock, [this] { return waiting_.empty() || running_ == 0; });
    if (running_ == 0) {
        // No thread to take it (none could be had, or a match failed): a failure is thrown by
        // Finish, and otherwise the pair is matched here.
        if (failure_)
            return;
        lock.unlock();
        Store(moving, match_(reference, movingGrey));
        return;
    }
    waiting_.push_back({moving, std::move(reference), std::move(movingGrey)});
    lock.unlock();
    changed_.notify_all();
}

void EdfPairMatchers::Finish() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    if (failure_)
        std::rethrow_exception(failure_);
}

std::optional<EdfPairMatchers::Pair> EdfPairMatchers::Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_.empty() || closed_; });
    if (waiting_.empty())
        return std::nullopt;
    Pair pair = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    changed_.notify_all(); // room for the reader's next pair
    return pair;
}

void EdfPairMatchers::Store(int moving, std::optional<cv::Matx23d> match) {
    found_[std::size_t(moving)] = std::move(match);
}

void EdfPairMatchers::Run() {
    try {
        while (std::optional<Pair> pair = Take())
            Store(pair->moving, match_(pair->reference, pair->grey));
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    changed_.notify_all();
}
