// The helper thread a two-frame registration shares its steps with: every item of a loop runs once,
// a loop never waits for a helper busy with a task, and posted tasks run in order before it ends.
#include "composite/edf_helper_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

TEST(EdfHelperThread, ALoopVisitsEveryItemOnce) {
    EdfHelperThread helper;
    for (int count : {0, 1, 2, 7, 1000}) {
        std::vector<std::atomic<int>> visits(static_cast<std::size_t>(count));
        helper.ForEach(count, [&](int i) { ++visits[std::size_t(i)]; });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(visits[std::size_t(i)].load(), 1) << count << " items, item " << i;
        std::vector<std::atomic<int>> alone(static_cast<std::size_t>(count));
        EdfForEach(nullptr, count, [&](int i) { ++alone[std::size_t(i)]; });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(alone[std::size_t(i)].load(), 1);
    }
}

TEST(EdfHelperThread, ALoopDoesNotWaitForTheHelperToFinishATask) {
    EdfHelperThread helper;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::future<int> busy = helper.Post([released] {
        released.wait();
        return 5;
    });
    // The helper is held in its task: the caller takes every item itself and returns.
    std::atomic<int> visited{0};
    helper.ForEach(40, [&](int) { ++visited; });
    EXPECT_EQ(visited.load(), 40);
    release.set_value();
    EXPECT_EQ(busy.get(), 5);
}

TEST(EdfHelperThread, ALoopWhoseItemThrowsEndsEveryOtherItemFirstAndThrows) {
    EdfHelperThread helper;
    for (int thrower : {0, 7, 39}) {
        std::vector<std::atomic<int>> visits(static_cast<std::size_t>(40));
        const auto item = [&](int i) {
            ++visits[std::size_t(i)];
            if (i == thrower)
                throw std::runtime_error("item failed");
        };
        EXPECT_THROW(helper.ForEach(40, item), std::runtime_error);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(visits[std::size_t(i)].load(), 1) << "item " << i;
    }
}

TEST(EdfHelperThread, PostedTasksRunInOrderBeforeTheHelperEnds) {
    std::vector<int> order;
    std::mutex lock;
    {
        EdfHelperThread helper;
        for (int i = 0; i < 20; ++i)
            helper.Post([i, &order, &lock] {
                std::lock_guard guard(lock);
                order.push_back(i);
            });
    }
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);
}
