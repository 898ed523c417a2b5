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

// Waits until the focus state is the wanted one or the camera has delivered `frameLimit` more frames.
// The search runs per frame, so it is judged in frames: a loaded machine only makes frames slower.
// The time limit is a last guard against a camera that stopped delivering.
bool WaitForState(SimulatedCamera& cam, const std::atomic<int>& frames, SimFocusState wanted,
                  int frameLimit = 600) {
    const int end = frames + frameLimit;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (frames < end && std::chrono::steady_clock::now() < deadline) {
        if (Option(cam, CameraOption::FocusState) == int(wanted))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Option(cam, CameraOption::FocusState) == int(wanted);
}

class SimAutofocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        cam.exposure().PutAutoExposure(0);
        cam.exposure().PutExposureTime(10000);
        cam.PutResolutionIndex(2);
        ASSERT_TRUE(cam.Start([this](const FramePtr& frame) {
            lastExposureUs = int(frame->exposureUs);
            lastGainPercent = int(frame->gainPercent);
            ++frames;
        }));
    }
    void TearDown() override { cam.Stop(); }

    // Waits, in frames as WaitForState does, until a frame taken with these settings has arrived:
    // frames already under way when the settings changed still show the old picture.
    bool WaitForSettings(int exposureUs, int gainPercent, int frameLimit = 600) {
        const int end = frames + frameLimit;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (frames < end && std::chrono::steady_clock::now() < deadline) {
            if (lastExposureUs == exposureUs && lastGainPercent == gainPercent)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lastExposureUs == exposureUs && lastGainPercent == gainPercent;
    }

    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    std::atomic<int> frames{0};
    std::atomic<int> lastExposureUs{0};
    std::atomic<int> lastGainPercent{0};
};

TEST_F(SimAutofocusTest, OnePushEndsNearFocusFromEitherSide) {
    for (const int start : {100, 900}) {
        SCOPED_TRACE(start);
        ASSERT_GE(cam.PutOption(CameraOption::FocusPosition, start), 0);
        const int before = frames;
        ASSERT_GE(cam.PutOption(CameraOption::FocusMode, 2), 0);
        ASSERT_TRUE(WaitForState(cam, frames, SimFocusState::Focused));
        EXPECT_LE(frames - before, 120) << "bounded frames";
        EXPECT_LE(std::abs(Option(cam, CameraOption::FocusPosition) - cam.InFocusPosition()), 12)
            << "within a few steps of true focus";
    }
}

TEST_F(SimAutofocusTest, ContinuousModeFollowsAMovingFocusPlane) {
    ASSERT_GE(cam.PutOption(CameraOption::FocusMode, 1), 0);
    ASSERT_TRUE(WaitForState(cam, frames, SimFocusState::Focused));
    cam.SetInFocusPosition(700);
    ASSERT_TRUE(WaitForState(cam, frames, SimFocusState::Searching)) << "notices the blur";
    ASSERT_TRUE(WaitForState(cam, frames, SimFocusState::Focused));
    EXPECT_LE(std::abs(Option(cam, CameraOption::FocusPosition) - 700), 12);
}

TEST_F(SimAutofocusTest, FeaturelessPictureEndsOutOfFocus) {
    ASSERT_GE(cam.exposure().PutExposureTime(100), 0); // a black picture: noise only, the same at every focus
    cam.exposure().PutGain(100);
    // The search must judge the black frames only, not a bright one still under way.
    ASSERT_TRUE(WaitForSettings(100, 100));
    ASSERT_GE(cam.PutOption(CameraOption::FocusMode, 2), 0);
    EXPECT_TRUE(WaitForState(cam, frames, SimFocusState::OutOfFocus));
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
