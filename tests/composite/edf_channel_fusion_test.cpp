// Fusion one colour channel at a time, the jobs' route (edf_channel_fusion.h), against fusing all
// three channels of each frame together, the engine's step-by-step route: the composites must be
// the same byte for byte for every pyramid method, with gains that reach every level. And the plane
// pool that lets the channel route hold less: a discarded plane's buffer serves the next plane.

#include "edf_scenes.h"

#include "composite/edf_plane_pool.h"
#include "composite/edf_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace edftest;

namespace {

struct RouteCase {
    EdfMethod method;
    EdfParams params;
    int frames = 4;
};

class EdfChannelFusion : public ::testing::TestWithParam<RouteCase> {};

} // namespace

TEST_P(EdfChannelFusion, SameCompositeAsAllChannelsTogether) {
    const RouteCase c = GetParam();
    cv::Mat depth(70, 90, CV_32F);
    for (int y = 0; y < depth.rows; ++y)
        for (int x = 0; x < depth.cols; ++x)
            depth.at<float>(y, x) = 3.0f * float(x) / float(depth.cols - 1);
    const auto frames = FocusStack(SharpPattern(90, 70, 7), depth, c.frames, 1.2);
    const PackedDib together = RunEngine(frames, c.method, 0, c.params, 0);
    ASSERT_TRUE(together);

    std::vector<const std::uint8_t*> bits;
    for (const PackedDib& f : frames)
        bits.push_back(f.bits());
    PackedDib byChannel = PackedDib::Create(90, 70, 24);
    EdfRunFlag.store(1);
    edf_run_buffer_job(bits.data(), bits.size(), 90, 70, byChannel.bits(),
                       edf_method_word(c.method, EdfAlignNone), c.params, nullptr, 0);
    ASSERT_EQ(byChannel.size(), together.size());
    EXPECT_EQ(std::memcmp(byChannel.bits(), together.bits(), together.size() - 40), 0);
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfChannelFusion,
                         ::testing::Values(RouteCase{Maximum, EdfParams{{100, 100, 100}}},
                                           RouteCase{Maximum, EdfParams{{120, 160, 70}}},
                                           RouteCase{Weighted, EdfParams{{100, 100, 100}}},
                                           RouteCase{Weighted, EdfParams{{90, 150, 130}}},
                                           RouteCase{DepthStack, EdfParams{{3, 2, 300, 700, 3, 10}}},
                                           // Past 31 frames the channels' votes are packed in wider fields.
                                           RouteCase{DepthStack, EdfParams{{3, 2, 300, 700, 3, 10}}, 33}));

TEST(EdfPlanePool, DiscardedPlanesBufferServesTheNextPlane) {
    EdfPlanePool pool;
    pool.Reset(3, 64);
    std::uint32_t* cells[3] = {};
    for (int id = 0; id < 3; ++id) {
        cells[id] = pool.Acquire(id);
        ASSERT_NE(cells[id], nullptr);
        pool.ReleaseKept(id);
    }
    // A held plane stays bound; an unheld one lets its buffer go to the next plane, evicting none.
    pool.Acquire(2);
    pool.Discard(2);
    EXPECT_TRUE(pool.hasBuffer(2));
    pool.ReleaseKept(2);
    pool.Discard(1);
    EXPECT_FALSE(pool.hasBuffer(1));
    EXPECT_EQ(pool.Acquire(kPlaneScratch0), cells[1]);
    pool.ReleaseKept(kPlaneScratch0);
    EXPECT_TRUE(pool.hasBuffer(0));
    EXPECT_TRUE(pool.hasBuffer(2));
    // With its memory given back, the buffer is allocated again when a plane needs it.
    pool.Discard(kPlaneScratch0);
    pool.FreeUnboundBuffers();
    EXPECT_NE(pool.Acquire(kPlaneScratch0 + 1), nullptr);
    pool.ReleaseKept(kPlaneScratch0 + 1);
    EXPECT_TRUE(pool.hasBuffer(0));
    EXPECT_TRUE(pool.hasBuffer(2));
    EXPECT_FALSE(pool.memoryFailed());
}

// The buffers kept for the next steps keep their memory (and so their cells, which a given-back buffer
// would read as zeros) and serve the next planes; the others are given back.
TEST(EdfPlanePool, FreeingUnboundBuffersKeepsTheFirstOnesForTheNextPlanes) {
    EdfPlanePool pool;
    const std::size_t cells = std::size_t(676 + 16) * (516 + 16);
    pool.Reset(4, cells);
    std::uint32_t* planes[4] = {};
    for (int id = 0; id < 4; ++id) {
        planes[id] = pool.Acquire(id);
        ASSERT_NE(planes[id], nullptr);
        std::fill(planes[id], planes[id] + cells, 0xA5A5A5A5u);
        pool.ReleaseKept(id);
    }
    for (int id : {0, 2, 3})
        pool.Discard(id);
    pool.FreeUnboundBuffers(1);
    std::uint32_t* next = pool.Acquire(kPlaneScratch0);
    EXPECT_EQ(next, planes[0]);
    EXPECT_EQ(std::count(next, next + cells, 0xA5A5A5A5u), std::ptrdiff_t(cells));
    std::uint32_t* after = pool.Acquire(kPlaneScratch0 + 1);
    ASSERT_NE(after, nullptr);
    // Given back: fresh zeros, but for the pages it shares with its neighbours.
    EXPECT_GT(std::count(after, after + cells, 0u), std::ptrdiff_t(cells) - 2 * 1024);
    EXPECT_EQ(std::count(planes[1], planes[1] + cells, 0xA5A5A5A5u), std::ptrdiff_t(cells));
    pool.ReleaseKept(kPlaneScratch0);
    pool.ReleaseKept(kPlaneScratch0 + 1);
    EXPECT_FALSE(pool.memoryFailed());
}

// Planes of a frame's size lie side by side in one range: giving one buffer's pages back must leave
// its neighbours' cells (which share its first and last pages) as they were.
TEST(EdfPlanePool, PlanesKeepTheirCellsWhenNeighboursAreGivenBack) {
    EdfPlanePool pool;
    const std::size_t cells = std::size_t(676 + 16) * (516 + 16) + 7; // not a whole number of pages
    pool.Reset(4, cells);
    std::uint32_t* planes[4] = {};
    for (int id = 0; id < 4; ++id) {
        planes[id] = pool.Acquire(id);
        ASSERT_NE(planes[id], nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(planes[id]) % 64, 0u);
        std::fill(planes[id], planes[id] + cells, std::uint32_t(0x01010101u * (id + 1)));
        pool.ReleaseKept(id);
    }
    for (int id = 1; id < 4; ++id)
        EXPECT_GE(planes[id] - planes[id - 1], std::ptrdiff_t(cells)) << id;
    pool.Discard(1);
    pool.Discard(2);
    pool.FreeUnboundBuffers();
    std::uint32_t* next = pool.Acquire(kPlaneScratch0);
    ASSERT_NE(next, nullptr);
    std::fill(next, next + cells, 0xEEEEEEEEu);
    pool.ReleaseKept(kPlaneScratch0);
    for (int id : {0, 3}) {
        const std::uint32_t want = 0x01010101u * std::uint32_t(id + 1);
        EXPECT_EQ(std::count(planes[id], planes[id] + cells, want), std::ptrdiff_t(cells)) << id;
    }
    EXPECT_FALSE(pool.memoryFailed());
}
