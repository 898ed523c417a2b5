/*
 * Checks that the MemAvailable line is turned into bytes, that text which can't be understood
 * gives no value, and that the running system reports some memory.
 */
#include "platform/available_memory.h"

#include <gtest/gtest.h>

// 12345 kB gives 12345 * 1024 = 12641280 bytes. Zero is a valid amount, distinct from no value,
// which results from a missing number, another unit, an overflow or a longer field name.
TEST(AvailableMemoryTest, ReadsMemAvailableInBytes) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> bytes;
    } table[] = {
        {"MemTotal:       16318480 kB\nMemFree:  100 kB\nMemAvailable:   12345 kB\n", 12345ull * 1024},
        {"MemAvailable:0 kB", 0},
        {"MemFree:  100 kB\n", std::nullopt},
        {"MemAvailable:   kB\n", std::nullopt},
        {"MemAvailable:   12 MB\n", std::nullopt},
        {"MemAvailable: 99999999999999999999999 kB\n", std::nullopt},
        {"XMemAvailable: 5 kB\n", std::nullopt},
    };
    for (const auto& row : table)
        EXPECT_EQ(ParseMemAvailable(row.text), row.bytes) << row.text;
}

TEST(AvailableMemoryTest, TheKernelReportsSomeMemory) {
    const auto bytes = AvailableMemoryBytes();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 0u);
    EXPECT_FALSE(AvailableMemoryBytes("/nonexistent/meminfo").has_value());
}
