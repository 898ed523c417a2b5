#include "composite/edf_worker_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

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

} // namespace
