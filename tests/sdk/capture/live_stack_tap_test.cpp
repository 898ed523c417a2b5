// The capture thread's taps: a detach waits for the feed call in flight, so does an attach that
// replaces a feed; stacked frames stand in for raw ones while attached, and an output kept past the
// detach writes nowhere.

#include "sdk/capture/live_stack_tap.h"
#include "sdk/capture/vcore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

FramePtr FrameOfSize(int w, int h) {
    auto f = std::make_shared<CameraFrame>();
    f->Reshape(w, h, PixelFormat::RGB24, 8);
    return f;
}

} // namespace

TEST(LiveStackTap, DetachWaitsForTheFeedCallInFlight) {
    LiveStackTap tap;
    std::atomic<bool> inFeed{false}, feedDone{false};
    tap.Attach([&](const FramePtr&) {
        inFeed = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        feedDone = true;
    });
    std::thread capture([&] { tap.Pass(FrameOfSize(4, 4)); });
    while (!inFeed)
        std::this_thread::yield();
    tap.Detach();
    EXPECT_TRUE(feedDone.load());
    capture.join();
    EXPECT_FALSE(tap.Attached());
}

TEST(LiveStackTap, StackedFramesStandInForRawOnesWhileAttached) {
    LiveStackTap tap;
    const FramePtr raw = FrameOfSize(8, 6);
    EXPECT_EQ(tap.Pass(raw), raw);
    int fed = 0;
    VcoreStackedOutput output = tap.Attach([&](const FramePtr&) { ++fed; });
    EXPECT_EQ(tap.Pass(raw), raw); // nothing stacked yet
    const FramePtr stacked = FrameOfSize(8, 6);
    output(stacked);
    EXPECT_EQ(tap.Pass(raw), stacked);
    // A stack of another size than the live frames (the resolution changed) is not shown.
    output(FrameOfSize(4, 3));
    EXPECT_EQ(tap.Pass(raw), raw);
    EXPECT_EQ(fed, 3);
    tap.Detach();
    output(stacked); // a stacker's last result after the detach
    EXPECT_EQ(tap.Pass(raw), raw);
    EXPECT_EQ(fed, 3);
}

TEST(CaptureFrameTap, AttachReplacesTheFeedOnlyOnceItsCallInFlightEnded) {
    CaptureFrameTap tap;
    EXPECT_FALSE(tap.Pass(FrameOfSize(2, 2))) << "nothing attached";
    std::atomic<bool> inFeed{false}, firstDone{false};
    std::atomic<int> second{0};
    tap.Attach([&](const FramePtr&) {
        inFeed = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        firstDone = true;
    });
    std::thread capture([&] { tap.Pass(FrameOfSize(4, 4)); });
    while (!inFeed)
        std::this_thread::yield();
    tap.Attach([&](const FramePtr&) { ++second; });
    EXPECT_TRUE(firstDone.load()) << "the first feed's owner may go once the second is attached";
    capture.join();
    EXPECT_TRUE(tap.Pass(FrameOfSize(4, 4)));
    EXPECT_EQ(second.load(), 1);
    tap.Attach(nullptr);
    EXPECT_FALSE(tap.Attached());
    EXPECT_EQ(vcore_stitchedf(nullptr, [](const FramePtr&) {}), -1) << "no session";
}
