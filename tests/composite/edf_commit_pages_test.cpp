#include "composite/edf_huge_page_range.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

// Pages of [start, start + bytes) the system holds.
std::size_t ResidentPages(const void* start, std::size_t bytes) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> held((bytes + page - 1) / page);
    if (mincore(const_cast<void*>(start), bytes, held.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (const unsigned char h : held)
        resident += h & 1;
    return resident;
}

// Frame planes and fusion state are committed before they are written: what a page held stays,
// fresh pages read as zeros, and where the system can commit, every page of the span is held
// without a write of ours.
TEST(EdfCommitPages, CommitsFreshPagesAsZerosAndKeepsWhatPagesHold) {
    constexpr std::size_t kPages = 64;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    EdfHugePageRange range;
    ASSERT_TRUE(range.Reserve(kPages * page, false));
    std::uint8_t* base = range.base();
    // A written page in the middle of the span, and the span starting inside a page, as a plane's
    // cells start after its lead.
    base[10 * page + 7] = 0xAB;
    const bool committed = EdfCommitPages(base + 100, 40 * page);
    EXPECT_EQ(base[10 * page + 7], 0xAB);
    if (!committed) {
        GTEST_SKIP() << "this kernel cannot commit pages in one call (Linux 5.14 and later can)";
    }
    EXPECT_EQ(ResidentPages(base, kPages * page), 41u); // pages 0 .. 40: the span's last is partial
    for (std::size_t i = 0; i < 41 * page; ++i) {
        if (i != 10 * page + 7) {
            ASSERT_EQ(base[i], 0) << i;
        }
    }
    EXPECT_TRUE(EdfCommitPages(base, 0));
}

} // namespace
