/*
 * Checks the passing of histogram tables from a publisher to a reader through three buffers.
 * Publish() fills a free buffer and returns its index, or -1 when none is free; Consume() hands
 * the buffer to a callback and frees it. The first test goes through these states in one thread,
 * and the second runs a producer thread that passes the indexes on through a queue guarded by a
 * mutex.
 */
#include "camera/histogram_hand_off.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace {

HistogramTables Filled(std::uint32_t value) {
    HistogramTables tables;
    for (auto& table : tables)
        table.fill(value);
    return tables;
}

TEST(HistogramHandOff, ThreeBuffersThenDropsUntilOneIsRead) {
    HistogramHandOff handOff;
    EXPECT_EQ(handOff.Publish(Filled(1)), 0);
    EXPECT_EQ(handOff.Publish(Filled(2)), 1);
    EXPECT_EQ(handOff.Publish(Filled(3)), 2);
    EXPECT_EQ(handOff.Publish(Filled(4)), -1) << "all three taken: the tables are dropped";
    EXPECT_EQ(handOff.dropped(), 1u);

    std::uint32_t seen = 0;
    EXPECT_TRUE(handOff.Consume(1, [&](const HistogramData& d) { seen = d.counts[3][255]; }));
    EXPECT_EQ(seen, 2u);
    EXPECT_FALSE(handOff.Consume(1, [&](const HistogramData&) { FAIL() << "read twice"; }));
    EXPECT_FALSE(handOff.Consume(7, [&](const HistogramData&) { FAIL() << "no such buffer"; }));
    EXPECT_EQ(handOff.Publish(Filled(5)), 1) << "the read buffer is free again";
    // Buffers 0, 1 and 2 all hold unread tables here. Discarding them frees the three together, so
    // the next one goes to buffer 0 again.
    handOff.Discard();
    EXPECT_EQ(handOff.Publish(Filled(6)), 0);
}

// A producer publishes as fast as it can, each time tables that hold one number throughout; the
// reader checks every table it is handed. A torn table would hold two numbers.
TEST(HistogramHandOff, NeverTearsUnderAHammeringProducer) {
    HistogramHandOff handOff;
    std::mutex mutex;
    std::deque<int> posted; // the indices the producer "posts" to the reader
    std::atomic<bool> done{false};
    constexpr std::uint32_t kRounds = 200000;

    std::thread producer([&] {
        for (std::uint32_t n = 1; n <= kRounds; ++n) {
            const int index = handOff.Publish(Filled(n));
            if (index >= 0) {
                std::lock_guard lock(mutex);
                posted.push_back(index);
            }
        }
        // Set after the last index is queued, so a reader that sees it and then finds the queue
        // empty has missed nothing.
        done = true;
    });

    std::uint64_t read = 0, torn = 0;
    std::uint32_t last = 0;
    bool ordered = true;
    while (true) {
        int index = -1;
        {
            std::lock_guard lock(mutex);
            if (!posted.empty()) {
                index = posted.front();
                posted.pop_front();
            }
        }
        if (index < 0) {
            if (done) {
                // The queue is looked at again because the producer may have added its last index
                // between the first look and setting done.
                std::lock_guard lock(mutex);
                if (posted.empty())
                    break;
            }
            continue;
        }
        ASSERT_TRUE(handOff.Consume(index, [&](const HistogramData& d) {
            const std::uint32_t first = d.counts[0][0];
            for (const auto& table : d.counts)
                for (std::uint32_t v : table)
                    torn += v != first;
            // Strictly rising, but gaps are allowed, since dropped tables leave numbers out.
            ordered = ordered && first > last;
            last = first;
        }));
        ++read;
    }
    producer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_TRUE(ordered) << "tables arrive in the order they were published";
    EXPECT_GT(read, 0u);
    EXPECT_EQ(read + handOff.dropped(), kRounds) << "every table is either read or dropped";
}

} // namespace
