// Live stacking on the simulated astronomy camera through the capture library: the stack stands in
// for the live frames in grabs, and 500 starts and stops while frames arrive leave no feed call
// behind (the TSan run of scripts/sanitize watches the capture and stacker threads here).

#include "sdk/capture/live_stacking.h"
#include "sdk/capture/vcore.h"
#include "support/simulated_capture_fixture.h"
#include "support/test_support.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using testsupport::WaitFor;

class LiveStackingTest : public SimulatedCaptureTest {
protected:
    LiveStackingTest() : SimulatedCaptureTest(QStringLiteral("sim:astronomy")) {}
    std::atomic<int> statusChanges{0};
};

TEST_F(LiveStackingTest, StackStandsInForTheLiveFramesUntilStopped) {
    CaptureLiveStack stack([&](LiveStackStatus) { ++statusChanges; });
    ASSERT_TRUE(stack.Start(h, {LiveStackMode::Average, LiveStackSubject::DeepSky, true, 8}));
    ASSERT_TRUE(WaitFor([&] { return stack.FramesOut() >= 3; }));
    EXPECT_EQ(stack.Status(), LiveStackStatus::Stacked);
    EXPECT_GE(stack.FramesIn(), stack.FramesOut());
    EXPECT_GE(statusChanges.load(), 1);
    stack.Stop();
    EXPECT_FALSE(stack.Running());
    EXPECT_FALSE(stack.Status().has_value());
    EXPECT_FALSE(stack.SetNumber(5)); // nothing to take it
}

TEST_F(LiveStackingTest, FiveHundredStartsAndStopsWhileFramesArrive) {
    CaptureLiveStack stack([&](LiveStackStatus) { ++statusChanges; });
    int stacked = 0;
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(stack.Start(h, {LiveStackMode::Additive, LiveStackSubject::Planet, i % 2 == 0, 3}));
        // Now and then a stack is made before the stop, so stops meet a stacker at work.
        if (i % 50 == 0) {
            ASSERT_TRUE(WaitFor([&] { return stack.FramesOut() >= 1; }));
            ++stacked;
        }
        stack.Stop();
    }
    EXPECT_EQ(stacked, 10);
    EXPECT_FALSE(stack.Running());
    // The camera runs on after all of it.
    const std::uint64_t frames = vcore_frame_count(h);
    EXPECT_TRUE(WaitFor([&] { return vcore_frame_count(h) > frames + 1; }));
}

} // namespace
