// The working heap alignment takes its pictures from: blocks never overlap and join again when
// freed, a live block keeps its bytes when free pages go back, matrices made inside a scope (and on
// the threads it starts) come from it, and a focus-stacking job run as the application runs it
// leaves nothing in it and no page of it resident.
#include "composite/edf_alignment_memory.h"
#include "composite/edf_helper_thread.h"
#include "composite/edf_working_heap.h"
#include "composite/edf_working_memory.h"
#include "edf_scenes.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <sys/mman.h>

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr std::size_t kHugePage = 2 * kMiB;

bool Resident(const void* p) {
    unsigned char state = 0;
    const auto page = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(4095);
    return ::mincore(reinterpret_cast<void*>(page), 4096, &state) == 0 && (state & 1) != 0;
}

struct Block {
    std::uint8_t* p;
    std::size_t bytes;
};

} // namespace

TEST(EdfWorkingHeap, BlocksNeverOverlapAndJoinAgainWhenFreed) {
    EdfWorkingHeap heap(16 * kMiB);
    std::mt19937 random(7);
    std::vector<Block> live;
    for (int step = 0; step < 2000; ++step) {
        if (live.empty() || random() % 3 != 0) {
            const std::size_t bytes = 1 + random() % (700 * 1024);
            auto* p = static_cast<std::uint8_t*>(heap.Allocate(bytes));
            if (p == nullptr)
                continue; // full: the caller allocates elsewhere
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4096, 0u);
            for (const Block& b : live)
                ASSERT_TRUE(p + bytes <= b.p || b.p + b.bytes <= p) << "step " << step;
            live.push_back({p, bytes});
        } else {
            const std::size_t k = random() % live.size();
            ASSERT_TRUE(heap.Free(live[k].p));
            live.erase(live.begin() + std::ptrdiff_t(k));
        }
    }
    for (const Block& b : live)
        ASSERT_TRUE(heap.Free(b.p));
    EXPECT_EQ(heap.bytesInUse(), 0u);
    EXPECT_EQ(heap.blocksInUse(), 0u);
    // Every extent joined again: the whole range is one block.
    void* whole = heap.Allocate(16 * kMiB);
    EXPECT_NE(whole, nullptr);
    EXPECT_EQ(heap.Allocate(1), nullptr);
    EXPECT_TRUE(heap.Free(whole));
}

TEST(EdfWorkingHeap, RefusesWhatItDidNotHandOut) {
    EdfWorkingHeap heap(4 * kMiB);
    EXPECT_EQ(heap.Allocate(0), nullptr);
    EXPECT_EQ(heap.Allocate(4 * kMiB + 1), nullptr);
    auto* p = static_cast<std::uint8_t*>(heap.Allocate(10000));
    ASSERT_NE(p, nullptr);
    int onStack = 0;
    EXPECT_FALSE(heap.Free(&onStack));
    EXPECT_FALSE(heap.Free(p + 4096)); // inside a block, not its start
    EXPECT_FALSE(heap.Free(nullptr));
    EXPECT_TRUE(heap.Owns(p + 4096));
    EXPECT_FALSE(heap.Owns(&onStack));
    EXPECT_TRUE(heap.Free(p));
    EXPECT_FALSE(heap.Free(p)); // twice
}

TEST(EdfWorkingHeap, GivingBackKeepsLiveBlocksAndTheirBytes) {
    EdfWorkingHeap heap(16 * kMiB);
    // Three huge pages' worth: a live block in the middle of the second keeps that page's bytes.
    auto* first = static_cast<std::uint8_t*>(heap.Allocate(kHugePage + kMiB));
    auto* kept = static_cast<std::uint8_t*>(heap.Allocate(64 * 1024));
    auto* last = static_cast<std::uint8_t*>(heap.Allocate(2 * kHugePage));
    ASSERT_TRUE(first && kept && last);
    std::memset(first, 1, kHugePage + kMiB);
    std::memset(kept, 0x5A, 64 * 1024);
    std::memset(last, 2, 2 * kHugePage);
    EXPECT_GE(heap.residentBytes(), 4 * kHugePage);
    heap.Free(first);
    heap.Free(last);
    heap.GiveBackFree();
    EXPECT_TRUE(std::all_of(kept, kept + 64 * 1024, [](std::uint8_t v) { return v == 0x5A; }));
    EXPECT_FALSE(Resident(first));            // a whole free huge page
    EXPECT_TRUE(Resident(kept));              // the page it shares with the live block stays
    EXPECT_FALSE(Resident(last + kHugePage)); // the free pages after it go
    EXPECT_LE(heap.residentBytes(), 2 * kHugePage);
    heap.Free(kept);
    heap.GiveBackFree();
    EXPECT_EQ(heap.residentBytes(), 0u);
    // Given back, the range reads as zeros and serves blocks again.
    auto* again = static_cast<std::uint8_t*>(heap.Allocate(kMiB));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[100], 0);
    heap.Free(again);
}

TEST(EdfWorkingMemory, LargeMatricesInsideAScopeComeFromTheHeap) {
    if (!EdfWorkingMemoryNow().used)
        GTEST_SKIP() << "the working heap is not used in builds with a sanitiser";
    const cv::Mat before(512, 512, CV_32F, cv::Scalar(1));
    EXPECT_FALSE(EdfWorkingOwns(before.data));
    cv::Mat kept;
    {
        const EdfWorkingMemoryScope working;
        cv::Mat large(512, 512, CV_32F, cv::Scalar(3));
        const cv::Mat small(16, 16, CV_32F, cv::Scalar(1));
        EXPECT_TRUE(EdfWorkingOwns(large.data));
        EXPECT_FALSE(EdfWorkingOwns(small.data));
        // OpenCV's own results into a new matrix, and copies.
        cv::Mat sum = large + before;
        EXPECT_TRUE(EdfWorkingOwns(sum.data));
        EXPECT_EQ(sum.at<float>(511, 511), 4.0f);
        kept = large.clone();
        // A thread the scope's thread starts works in it too.
        EdfHelperThread helper;
        const bool onHelper =
            helper.Post([] { return EdfWorkingOwns(cv::Mat(512, 512, CV_8UC4, cv::Scalar(0)).data); }).get();
        EXPECT_TRUE(onHelper);
    }
    // A block outlives its scope, and goes back when its matrix does.
    EXPECT_TRUE(EdfWorkingOwns(kept.data));
    EXPECT_EQ(kept.at<float>(0, 0), 3.0f);
    const std::size_t inUse = EdfWorkingMemoryNow().bytesInUse;
    kept.release();
    EXPECT_EQ(EdfWorkingMemoryNow().bytesInUse, inUse - 512 * 512 * sizeof(float));
    const cv::Mat after(512, 512, CV_32F, cv::Scalar(1));
    EXPECT_FALSE(EdfWorkingOwns(after.data));
}

TEST(EdfWorkingMemory, AnAlignedJobLeavesNothingInTheHeap) {
    if (!EdfWorkingMemoryNow().used)
        GTEST_SKIP() << "the working heap is not used in builds with a sanitiser";
    const cv::Mat picture = edftest::SharpPattern(360, 300, 11);
    const cv::Size frame(320, 256);
    std::vector<cv::Mat> frames;
    for (int k = 0; k < 4; ++k)
        frames.push_back(picture(cv::Rect(cv::Point(3 * k, 2 * k), frame)).clone());
    // What tests before this one left on this thread (its kept transforms) goes first.
    EdfReturnAlignmentMemory();
    ASSERT_EQ(EdfWorkingMemoryNow().bytesInUse, 0u);
    for (const EdfMethod method : {Maximum, SinglePass}) {
        const std::size_t handedOut = EdfWorkingMemoryNow().blocksHandedOut;
        const edftest::BufferJobResult r = edftest::StackFrames(frames, method, true);
        ASSERT_EQ(r.code, EDF_CODE_DONE) << int(method);
        const EdfWorkingMemoryUse use = EdfWorkingMemoryNow();
        EXPECT_GT(use.blocksHandedOut, handedOut) << int(method) << ": alignment took nothing from the heap";
        EXPECT_EQ(use.bytesInUse, 0u) << int(method);
        EXPECT_EQ(use.bytesResident, 0u) << int(method);
    }
}
