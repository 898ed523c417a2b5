// The threads that match a stack's neighbour pairs: every pair is matched once with its own greys
// and its result lands at its index, a thread that is done takes the next pair while another is
// still held in a long match, and a failed match is thrown once the others are done.
#include "composite/edf_pair_matchers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace {

// A grey standing for frame k: its one pixel holds k.
cv::Mat GreyOfFrame(int k) {
    return cv::Mat(1, 1, CV_32S, cv::Scalar(k));
}

int FrameOf(const cv::Mat& grey) {
    return grey.at<int>(0, 0);
}

} // namespace

TEST(EdfPairMatchers, EveryPairIsMatchedOnceWithItsOwnGreys) {
    for (std::size_t threads : {1u, 2u, 3u})
        for (int frames : {1, 2, 6, 21}) {
            std::vector<std::optional<cv::Matx23d>> found(static_cast<std::size_t>(frames));
            std::atomic<int> calls{0};
            {
                EdfPairMatchers matchers(
                    threads,
                    [&calls](const cv::Mat& reference, const cv::Mat& moving) -> std::optional<cv::Matx23d> {
                        ++calls;
                        if (FrameOf(moving) % 3 == 0)
                            return std::nullopt; // unmatched pairs stay so
                        return cv::Matx23d(1, 0, FrameOf(reference), 0, 1, FrameOf(moving));
                    },
                    found);
                for (int k = 1; k < frames; ++k)
                    matchers.Add(k, GreyOfFrame(k - 1), GreyOfFrame(k));
                matchers.Finish();
            }
            EXPECT_EQ(calls.load(), frames - 1) << threads << " threads, " << frames << " frames";
            for (int k = 1; k < frames; ++k) {
                if (k % 3 == 0) {
                    EXPECT_FALSE(found[std::size_t(k)].has_value()) << k;
                    continue;
                }
                ASSERT_TRUE(found[std::size_t(k)].has_value()) << threads << " threads, pair " << k;
                EXPECT_EQ((*found[std::size_t(k)])(0, 2), k - 1);
                EXPECT_EQ((*found[std::size_t(k)])(1, 2), k);
            }
        }
}

TEST(EdfPairMatchers, AThreadThatIsDoneTakesTheNextPairWhileAnotherIsHeld) {
    // Pair 1 is held until every later pair is matched: they can only be matched by the other
    // thread, pair after pair, while pair 1's thread is busy.
    constexpr int kFrames = 8;
    std::vector<std::optional<cv::Matx23d>> found(kFrames);
    std::mutex mutex;
    std::condition_variable changed;
    int laterDone = 0;
    bool heldTooLong = false;
    EdfPairMatchers matchers(
        2,
        [&](const cv::Mat&, const cv::Mat& moving) -> std::optional<cv::Matx23d> {
            std::unique_lock lock(mutex);
            if (FrameOf(moving) == 1) {
                // A deadline only so that a fault fails the test instead of hanging it.
                heldTooLong = !changed.wait_for(lock, std::chrono::minutes(2),
                                                [&] { return laterDone == kFrames - 2; });
            } else {
                ++laterDone;
                changed.notify_all();
            }
            return cv::Matx23d::eye();
        },
        found);
    for (int k = 1; k < kFrames; ++k)
        matchers.Add(k, GreyOfFrame(k - 1), GreyOfFrame(k));
    matchers.Finish();
    EXPECT_FALSE(heldTooLong);
    for (int k = 1; k < kFrames; ++k)
        EXPECT_TRUE(found[std::size_t(k)].has_value()) << k;
}

TEST(EdfPairMatchers, AFailedMatchIsThrownOnceTheOthersAreDone) {
    for (int thrower : {1, 4, 9}) {
        std::vector<std::optional<cv::Matx23d>> found(10);
        std::atomic<int> calls{0};
        EdfPairMatchers matchers(
            2,
            [&](const cv::Mat&, const cv::Mat& moving) -> std::optional<cv::Matx23d> {
                ++calls;
                if (FrameOf(moving) == thrower)
                    throw std::runtime_error("match failed");
                return cv::Matx23d::eye();
            },
            found);
        // Adding may already find both threads ended by the failure: it then adds nothing more.
        for (int k = 1; k < 10; ++k)
            matchers.Add(k, GreyOfFrame(k - 1), GreyOfFrame(k));
        EXPECT_THROW(matchers.Finish(), std::runtime_error) << "pair " << thrower;
        EXPECT_GE(calls.load(), thrower == 9 ? 9 : 1);
    }
}
