// Autofocus on the simulated camera: a hill climb on the frames' sharpness that ends near the focus
// plane from either side in bounded frames, follows a plane that moves in continuous mode, and gives
// up on a featureless picture instead of hunting.

#include "sdk/camera/sim_autofocus.h"
#include "sdk/camera/sim_camera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

int Option(SimulatedCamera& cam, int id) {
    int value = -1;
    cam.GetOption(id, &value);
    return value;
}

// Waits until the focus state is the wanted one, up to a time limit; the frames counted meanwhile.
bool WaitForState(SimulatedCamera& cam, SimFocusState wanted, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (Option(cam, CameraOption::FocusState) == int(wanted))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class SimAutofocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        cam.exposure().PutAutoExposure(0);
        cam.exposure().PutExposureTime(10000);
        cam.PutResolutionIndex(2);
        ASSERT_TRUE(cam.Start([this](const FramePtr&) { ++frames; }));
    }
    void TearDown() override { cam.Stop(); }

    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    std::atomic<int> frames{0};
};

TEST_F(SimAutofocusTest, OnePushEndsNearFocusFromEitherSide) {
    for (const int start : {100, 900}) {
        SCOPED_TRACE(start);
        ASSERT_GE(cam.PutOption(CameraOption::FocusPosition, start), 0);
        const int before = frames;
        ASSERT_GE(cam.PutOption(CameraOption::FocusMode, 2), 0);
        ASSERT_TRUE(WaitForState(cam, SimFocusState::Focused, std::chrono::seconds(20)));
        EXPECT_LE(frames - before, 120) << "bounded frames";
        EXPECT_LE(std::abs(Option(cam, CameraOption::FocusPosition) - cam.InFocusPosition()), 12)
            << "within a few steps of true focus";
    }
}

TEST_F(SimAutofocusTest, ContinuousModeFollowsAMovingFocusPlane) {
    ASSERT_GE(cam.PutOption(CameraOption::FocusMode, 1), 0);
    ASSERT_TRUE(WaitForState(cam, SimFocusState::Focused, std::chrono::seconds(20)));
    cam.SetInFocusPosition(700);
    ASSERT_TRUE(WaitForState(cam, SimFocusState::Searching, std::chrono::seconds(10))) << "notices the blur";
    ASSERT_TRUE(WaitForState(cam, SimFocusState::Focused, std::chrono::seconds(20)));
    EXPECT_LE(std::abs(Option(cam, CameraOption::FocusPosition) - 700), 12);
}

TEST_F(SimAutofocusTest, FeaturelessPictureEndsOutOfFocus) {
    ASSERT_GE(cam.exposure().PutExposureTime(100), 0); // a black picture: noise only, the same at every focus
    cam.exposure().PutGain(100);
    ASSERT_GE(cam.PutOption(CameraOption::FocusMode, 2), 0);
    EXPECT_TRUE(WaitForState(cam, SimFocusState::OutOfFocus, std::chrono::seconds(20)));
}

TEST(SimAutofocusSearch, HillClimbOnAKnownCurveEndsAtItsPeak) {
    for (const int peak : {0, 137, 500, 862, 1000}) {
        SimAutofocus af;
        int position = af.Start(300, false);
        int frames = 0;
        while (af.state() == SimFocusState::Searching && frames++ < 200)
            position = af.OnFrame(position, 1000.0 / (1.0 + std::abs(position - peak)));
        EXPECT_EQ(af.state(), SimFocusState::Focused) << peak;
        EXPECT_LE(std::abs(position - peak), 6) << peak;
        EXPECT_LE(frames, 40) << peak;
    }
}

} // namespace
