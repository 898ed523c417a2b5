// Live stacking on the simulated astronomy camera through the capture library: the stack stands in
// for the live frames in grabs, and 500 starts and stops while frames arrive leave no feed call
// behind (the TSan run of scripts/sanitize watches the capture and stacker threads here).

#include "sdk/capture/live_stacking.h"
#include "sdk/capture/vcore.h"
#include "support/camera_bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <opencv2/core/utility.hpp>

#include <gtest/gtest.h>

#include <atomic>

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class LiveStackingTest : public ::testing::Test {
protected:
    CameraBench bench;
    QObject frame, view;
    HVCORE h = nullptr;
    std::atomic<int> statusChanges{0};
    void SetUp() override {
#if defined(__SANITIZE_THREAD__)
        cv::setNumThreads(0); // OpenCV's pool is not instrumented: its hand-offs would read as races
#endif
        vcore_init({});
        for (const CameraDeviceInfo& device : vcore_enum_device())
            if (device.id == QStringLiteral("sim:astronomy"))
                h = vcore_device(&frame, &view, device);
        ASSERT_NE(h, nullptr);
        vcore_get_interface(h)->PutResolutionIndex(2);
        ASSERT_GE(vcore_start(h, &frame, 2125, 0, 0, 0, 0), 0);
        ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= 2; }, 60000));
    }
    void TearDown() override {
        vcore_stop(h);
        vcore_fini();
    }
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
