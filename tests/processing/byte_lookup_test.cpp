/*
 * Maps buffers in place with each lookup method and compares every byte with a direct read of the
 * table, at each vector level in turn.
 */
#include "processing/byte_lookup.h"

#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

void map_every_length(const ByteTable& table) {
    for (ByteLookupMethod method :
         {ByteLookupMethod::Permutes, ByteLookupMethod::Shuffles, ByteLookupMethod::Plain})
        for (std::size_t length : {0, 1, 31, 32, 63, 64, 65, 256, 1000}) {
            // Packs both values into one number: a method numbered 1 at length 64 shows as 10064.
            SCOPED_TRACE(int(method) * 10000 + int(length));
            std::vector<std::uint8_t> bytes(length);
            // As 37 is odd, any 256 successive bytes hold every value once, so lengths 256 and
            // 1000 reach the whole table.
            for (std::size_t i = 0; i < length; ++i)
                bytes[i] = std::uint8_t(i * 37 + length);
            const std::vector<std::uint8_t> before = bytes;
            map_bytes(bytes.data(), length, table, method);
            for (std::size_t i = 0; i < length; ++i)
                ASSERT_EQ(bytes[i], table[before[i]]) << i;
        }
}

} // namespace

// Every way of mapping gives table[v] for every byte, at every length (whole vectors and tails), at
// every vector level.
TEST(ByteLookup, EveryMethodMapsEveryByteAtEveryLevel) {
    // The fixed seed gives the same table on each run.
    std::mt19937 rng(3);
    ByteTable table{};
    for (auto& e : table)
        e = std::uint8_t(rng());
    ForEveryVectorLevel([&](VectorLevel level) {
        // Only a note: the lengths are still run at this level.
        if (level == VectorLevel::Avx512 && !Avx512VbmiUsable())
            std::printf("[ SKIPPED  ] byte permutes: this processor has AVX-512 without VBMI\n");
        map_every_length(table);
    });
}
