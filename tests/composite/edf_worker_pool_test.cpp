#include "composite/edf_worker_pool.h"
#include "platform/usable_cores.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Many short tasks in a row, with pauses long enough for the workers to fall asleep between some of
// them: every task runs on every worker exactly once, and Run returns only after all are done.
TEST(EdfWorkerPool, RunsEveryTaskOnEveryWorkerOnce) {
    EdfWorkerPool pool;
    pool.Start(4);
    ASSERT_EQ(pool.count(), 4);
    std::array<long, kEdfMaxWorkers> runs{};
    long finished = 0;
    for (int task = 0; task < 3000; ++task) {
        pool.Run([&](int k, int n) {
            EXPECT_EQ(n, 4);
            ++runs[std::size_t(k)];
        });
        // Run must not return before every worker wrote its count.
        long sum = 0;
        for (long r : runs)
            sum += r;
        EXPECT_EQ(sum, 4L * (task + 1));
        ++finished;
        if (task % 500 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finished, 3000);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(runs[std::size_t(k)], 3000);
}

TEST(EdfWorkerPool, OneWorkerSpreadAndNoWorkers) {
    EdfWorkerPool pool;
    pool.Start(2);
    int calls = 0, lastN = 0;
    pool.Run(
        [&](int, int n) {
            ++calls;
            lastN = n;
        },
        EdfWorkerPool::Spread::OneWorker);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastN, 1);
    pool.Stop();
    EXPECT_EQ(pool.count(), 0);
    // Without workers the task runs here, as worker 0 of 1; a stopped pool starts again.
    pool.Run([&](int k, int n) { EXPECT_EQ(k * 10 + n, 1); });
    pool.Start(2);
    std::array<int, 2> seen{};
    pool.Run([&](int k, int) { ++seen[std::size_t(k)]; });
    EXPECT_EQ(seen[0] + seen[1], 2);
}

// Worker 0's share runs on the calling thread, the others' on threads of their own.
TEST(EdfWorkerPool, TheCallerTakesWorkerZerosShare) {
    EdfWorkerPool pool;
    pool.Start(2);
    ASSERT_EQ(pool.count(), 2);
    std::array<std::thread::id, 2> ran{};
    pool.Run([&](int k, int) { ran[std::size_t(k)] = std::this_thread::get_id(); });
    EXPECT_EQ(ran[0], std::this_thread::get_id());
    EXPECT_NE(ran[1], std::this_thread::get_id());
    EXPECT_NE(ran[1], std::thread::id());
}

// A share that throws on the calling thread still lets the other workers finish the task before Run
// gives the exception on; the pool then runs the next task.
TEST(EdfWorkerPool, AThrowingShareWaitsForTheOthers) {
    EdfWorkerPool pool;
    pool.Start(4);
    std::atomic<int> finished = 0;
    EXPECT_THROW(pool.Run([&](int k, int) {
        if (k == 0)
            throw std::runtime_error("share failed");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++finished;
    }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 3);
    int runs = 0;
    pool.Run([&](int k, int) {
        if (k == 0)
            ++runs;
    });
    EXPECT_EQ(runs, 1);
}

// The bands of a row loop cover every row once, in order, each worker's rows neighbours.
TEST(EdfRowsOfWorker, BandsCoverEveryRowOnce) {
    struct Case {
        int first, end, count;
    };
    for (const Case c : {Case{0, 480, 2}, Case{1, 479, 4}, Case{2, 3, 4}, Case{0, 7, 3}, Case{5, 5, 2},
                         Case{5, 3, 2}, Case{0, 1000, 1}}) {
        std::vector<int> rows;
        for (int k = 0; k < c.count; ++k) {
            int previous = -1;
            for (const int y : EdfRowsOfWorker(c.first, c.end, k, c.count)) {
                if (previous >= 0) {
                    EXPECT_EQ(y, previous + 1);
                }
                previous = y;
                rows.push_back(y);
            }
        }
        std::vector<int> expected;
        for (int y = c.first; y < c.end; ++y)
            expected.push_back(y);
        EXPECT_EQ(rows, expected) << c.first << ".." << c.end << " on " << c.count;
    }
}

// Two workers for frames of a few hundred pixels a side, none for small ones or on one core.
TEST(EdfWorkerPool, WorkersForFramesLargeEnough) {
    const auto frameOf = [](int w, int h) {
        EdfFrameGeometry frame;
        frame.width = w;
        frame.height = h;
        frame.paddedWidth = w + 8;
        frame.paddedHeight = h + 8;
        return frame;
    };
    EXPECT_EQ(ChooseWorkerCount(-1, 2, frameOf(320, 240)), 0);
    EXPECT_EQ(ChooseWorkerCount(-1, 10, frameOf(100, 2000)), 0);
    EXPECT_EQ(ChooseWorkerCount(3, 2, frameOf(64, 64)), 2);
    EXPECT_EQ(ChooseWorkerCount(0, 10, frameOf(4000, 3000)), 0);
    const int expected = usable_cores() >= 2 ? 2 : 0;
    EXPECT_EQ(ChooseWorkerCount(-1, 2, frameOf(640, 480)), expected);
    EXPECT_EQ(ChooseWorkerCount(-1, 2, frameOf(333, 500)), expected);
    EXPECT_GE(ChooseWorkerCount(-1, 7, frameOf(2048, 1536)), expected);
}

} // namespace
