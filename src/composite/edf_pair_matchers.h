#pragma once
// The threads that match a stack's neighbour pairs while the job's thread reads the frames' greys.
// Each thread takes the next pair as soon as it is done with one, and the reader stays a pair
// ahead. Handing a pair to the thread that had just finished one waited for the
// reader to be woken first, and a woken thread was often put behind the other core's match: up to
// 4 ms of an idle core per pair. Where no thread can be had, pairs are matched as they come.

#include <opencv2/core.hpp>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class EdfPairMatchers {
public:
    // Frame `moving`'s reduced coordinates of each reduced pixel of frame `moving - 1`; nothing when
    // unmatched. Called on the matching threads, pairs side by side.
    using Match = std::function<std::optional<cv::Matx23d>(const cv::Mat& reference, const cv::Mat& moving)>;

    // found[k] receives pair k's match; it must hold every pair added and outlive Finish.
    EdfPairMatchers(std::size_t threads, Match match, std::vector<std::optional<cv::Matx23d>>& found);
    // Lets the threads finish the pairs they hold, drops those not taken, and waits for the threads.
    ~EdfPairMatchers();
    EdfPairMatchers(const EdfPairMatchers&) = delete;
    EdfPairMatchers& operator=(const EdfPairMatchers&) = delete;

    // Pair `moving` (frames moving - 1 and moving), matched by the next free thread; waits while
    // another pair waits to be taken. The threads start with the first pair.
    void Add(int moving, cv::Mat reference, cv::Mat movingGrey);
    // Waits until every pair added is matched; throws what a match threw.
    void Finish();

private:
    struct Pair {
        int moving;
        cv::Mat reference;
        cv::Mat grey;
    };

    void Start();
    void Run();
    std::optional<Pair> Take();
    void Store(int moving, std::optional<cv::Matx23d> match);

    const std::size_t threadCount_;
    const Match match_;
    std::vector<std::optional<cv::Matx23d>>& found_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Pair> waiting_;
    bool closed_ = false;
    bool started_ = false;    // the caller's alone
    std::size_t running_ = 0; // threads still taking pairs
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};
