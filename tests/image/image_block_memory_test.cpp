// Image blocks give their memory back to the system when the image goes, and the process knows how
// much its images hold.

#include "image/packed_dib.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

std::uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

TEST(ImageBlockMemory, ClosedImagesGiveTheirMemoryBack) {
    constexpr std::uint64_t kMiB = 1 << 20;
    const std::uint64_t inUseBefore = PackedDibBytesInUse();
    const std::uint64_t residentBefore = ResidentBytes();
    {
        // 200 snapshots of a 1.3-megapixel colour camera, each written in full.
        std::vector<PackedDib> snapshots;
        for (int i = 0; i < 200; ++i) {
            PackedDib image = PackedDib::Create(1280, 1024, 24);
            ASSERT_TRUE(image);
            std::fill(image.bits(), image.bits() + image.stride() * 1024, std::uint8_t(i));
            snapshots.push_back(std::move(image));
        }
        EXPECT_GE(PackedDibBytesInUse() - inUseBefore, 200 * 3 * 1280 * 1024u);
        EXPECT_GE(ResidentBytes(), residentBefore + 700 * kMiB);
        // Closing them one by one, in an order a user might.
        for (std::size_t i = 0; i < snapshots.size(); i += 2)
            snapshots[i] = PackedDib();
    }
    EXPECT_EQ(PackedDibBytesInUse(), inUseBefore);
    EXPECT_LT(ResidentBytes(), residentBefore + 32 * kMiB);
}

TEST(ImageBlockMemory, SmallAndLargeBlocksStartZeroed) {
    for (const std::size_t bytes : {std::size_t(100), std::size_t(3) << 20}) {
        PackedDib block = PackedDib::Allocate(bytes);
        ASSERT_TRUE(block);
        EXPECT_EQ(std::count(block.data(), block.data() + bytes, 0), std::ptrdiff_t(bytes));
        PackedDib copy = block.Clone();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy.size(), bytes);
    }
}

} // namespace
