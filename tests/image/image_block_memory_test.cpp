// Image blocks give their memory back to the system when the image goes (all but the few the block
// cache keeps for the next picture), and the process knows how much its images hold.

#include "image/image_block_cache.h"
#include "image/picture_for_overwrite.h"
#include "image/packed_dib.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>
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

namespace {

long MinorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void Fill(PackedDib& image, std::uint8_t value) {
    std::fill(image.bits(), image.bits() + image.stride() * std::size_t(image.height()), value);
}

TEST(ImageBlockMemory, APictureAfterAFreedOneOfItsSizeTakesNoPageFaults) {
    ReleaseKeptImageBlocks();
    // A user applying filters one after another to a 1000 x 750 colour picture: each result
    // replaces the picture before it.
    PackedDib picture = PackedDib::Create(1000, 750, 24);
    Fill(picture, 7);
    picture = PackedDib();
    const long before = MinorFaults();
    PackedDib next = PackedDib::Create(1000, 750, 24);
    ASSERT_TRUE(next);
    const std::size_t rows = next.stride() * 750;
    EXPECT_EQ(std::count(next.bits(), next.bits() + rows, 0), std::ptrdiff_t(rows)) << "reused but not cleared";
    Fill(next, 9);
    // Fresh pages would fault about 550 times; a few faults elsewhere in the process are allowed.
    EXPECT_LT(MinorFaults() - before, 50);
    // A slightly different size shares the block too (a crop, a resize by a few pixels).
    next = PackedDib();
    const long beforeSimilar = MinorFaults();
    PackedDib similar = PackedDib::Create(990, 740, 24);
    Fill(similar, 3);
    EXPECT_LT(MinorFaults() - beforeSimilar, 50);
}

TEST(ImageBlockMemory, TheCacheStaysWithinItsLimitAndLetsLargeBlocksGo) {
    ReleaseKeptImageBlocks();
    {
        std::vector<PackedDib> pictures;
        for (int i = 0; i < 40; ++i)
            pictures.push_back(PackedDib::Create(1280, 1024, 24));
    }
    EXPECT_GT(KeptImageBlockBytes(), 0u);
    EXPECT_LE(KeptImageBlockBytes(), ImageBlockCacheLimit());
    ReleaseKeptImageBlocks();
    { PackedDib huge = PackedDib::Create(8000, 6000, 24); }
    EXPECT_EQ(KeptImageBlockBytes(), 0u);
}

TEST(ImageBlockMemory, ThreadsSharingTheCacheNeverShareABlock) {
    ReleaseKeptImageBlocks();
    std::vector<std::thread> threads;
    std::atomic<int> damaged{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &damaged] {
            for (int i = 0; i < 200; ++i) {
                PackedDib image = PackedDib::Create(700 + 10 * (i % 3), 500, 24);
                const auto mark = std::uint8_t(t * 31 + i);
                Fill(image, mark);
                std::this_thread::yield();
                const std::size_t rows = image.stride() * 500;
                if (std::count(image.bits(), image.bits() + rows, mark) != std::ptrdiff_t(rows))
                    ++damaged;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_LE(KeptImageBlockBytes(), ImageBlockCacheLimit());
}

TEST(ImageBlockMemory, APictureForOverwriteHasTheHeaderOfCreateAndCleanPaddingOnAReusedBlock) {
    // Widths whose rows end in padding, grey and colour, one sample byte and two.
    for (const auto& [width, bits] : {std::pair{1001, 8}, std::pair{1001, 24}, std::pair{1001, 12}}) {
        SCOPED_TRACE(bits);
        ReleaseKeptImageBlocks();
        {
            PackedDib dirty = PackedDib::Create(width, 1100, bits);
            std::fill(dirty.data(), dirty.data() + dirty.size(), std::uint8_t(0xFF));
        }
        const PackedDib plain = PackedDib::Create(width, 1100, bits);
        ReleaseKeptImageBlocks();
        {
            PackedDib dirty = PackedDib::Create(width, 1100, bits);
            std::fill(dirty.data(), dirty.data() + dirty.size(), std::uint8_t(0xFF));
        }
        const PackedDib reused = CreatePictureForOverwrite(width, 1100, bits);
        ASSERT_TRUE(reused);
        ASSERT_EQ(reused.size(), plain.size());
        const std::size_t headerBytes = dib_bits_offset(*plain.header());
        EXPECT_EQ(std::memcmp(reused.data(), plain.data(), headerBytes), 0);
        const std::size_t used = std::size_t(width) * std::size_t(dib_storage_bits(bits)) / 8;
        for (int y = 0; y < 1100; ++y)
            ASSERT_EQ(std::count(reused.row(y) + used, reused.row(y) + reused.stride(), 0),
                      std::ptrdiff_t(reused.stride() - used))
                << "row " << y;
    }
}

} // namespace
