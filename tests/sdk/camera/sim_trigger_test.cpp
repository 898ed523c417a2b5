/*
 * Exercises the simulated camera's triggers, sequencer, guide port and raw format, judging the
 * triggers by the frames delivered. A trigger test first sets the mode and exposures, then starts
 * streaming, fires, and polls until the expected frames have arrived. Where the exact number
 * matters, it sleeps a little longer so that a surplus frame would show. Frame callbacks and test
 * body share their lists under a mutex; the lists are read without it only after Stop.
 */
#include "sdk/camera/sim_camera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Leaves a single small size for video and stills, which keeps frames cheap to render. The extra
// flags let a test add a restriction such as one frame per trigger.
CameraModel TriggerModel(std::uint64_t extra = 0) {
    CameraModel m = SimulatedCamera::MicroscopeModel();
    m.resolutions = {{320, 240}};
    m.stills = {{320, 240}};
    m.flags |= CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal | extra;
    return m;
}

// Gives up quietly after 30 seconds, so the caller has to check the outcome itself. The condition
// runs on the calling thread and must take any lock it needs.
template <class Done> void WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
}

// A camera streaming into a list of the delivered frames' exposures, with the events it told of.
struct Recorder {
    // Both callbacks hold this pointer, so the camera has to be stopped before the recorder goes.
    // The event callback is set before Start so that no notice is missed.
    explicit Recorder(SimulatedCamera& cam) {
        cam.SetEventCallback([this](unsigned code) {
            if (code == CameraEventCode::TriggerFrameDone)
                ++notices;
        });
        cam.Start([this](const FramePtr& f) {
            std::lock_guard lock(m);
            exposures.push_back(f->exposureUs);
        });
    }
    std::size_t count() {
        std::lock_guard lock(m);
        return exposures.size();
    }
    // Guards exposures; notices is atomic and needs no lock.
    std::mutex m;
    std::vector<unsigned> exposures;
    std::atomic<int> notices{0};
};

TEST(SimTrigger, TriggeredFramesTakeTheTriggerExposureAndAreFollowedByTheNotice) {
    SimulatedCamera cam{TriggerModel(), SimSceneKind::MicroscopeSlide};
    // The two exposures differ so that a frame taken with the wrong one is noticed.
    ASSERT_EQ(cam.trigger().PutTriggerExposure(TriggerExposureKind::Video, 15000), 0);
    ASSERT_EQ(cam.trigger().PutTriggerExposure(TriggerExposureKind::Trigger, 4000), 0);
    EXPECT_LT(cam.trigger().PutTriggerExposure(TriggerExposureKind::Trigger, 0), 0) << "below the range";
    unsigned video = 0;
    cam.exposure().GetExposureTime(&video);
    EXPECT_EQ(video, 15000u) << "which 0 is the video exposure";
    ASSERT_EQ(cam.PutOption(CameraOption::TriggerMode, 1), 0);
    Recorder rec(cam);
    ASSERT_EQ(cam.trigger().Trigger(2), 0);
    // Waits for both counts, since a notice follows its frame and may still be due when the second
    // frame is in.
    WaitFor([&] { return rec.count() >= 2 && rec.notices >= 2; });
    std::this_thread::sleep_for(100ms);
    cam.Stop();
    ASSERT_EQ(rec.count(), 2u);
    EXPECT_EQ(rec.exposures[0], 4000u);
    EXPECT_EQ(rec.notices, 2);
    // Filled with values unlike the expected ones, so each field must really be written by the
    // call.
    TriggerTiming timing{1, 2, 3};
    ASSERT_EQ(cam.trigger().GetTriggerTiming(&timing), 0);
    EXPECT_EQ(timing.percent, 102);
    EXPECT_EQ(timing.baseMs, 4000);
    EXPECT_EQ(timing.minimumMs, 8000);
}

TEST(SimTrigger, ContinuousTriggeringRunsUntilStoppedAndSingleFrameCamerasTakeOne) {
    struct Case {
        std::uint64_t flags;
        bool continuous;
    };
    for (const Case& c : {Case{0, true}, Case{CameraCaps::TriggerSingleFrame, false}}) {
        SimulatedCamera cam{TriggerModel(c.flags), SimSceneKind::MicroscopeSlide};
        ASSERT_EQ(cam.PutOption(CameraOption::TriggerMode, 1), 0);
        Recorder rec(cam);
        ASSERT_EQ(cam.trigger().Trigger(kTriggerContinuous), 0);
        // Five frames prove that triggering goes on by itself. The single-frame camera gets a
        // fixed wait instead, because the point there is that no second frame comes.
        if (c.continuous)
            WaitFor([&] { return rec.count() >= 5; });
        else
            std::this_thread::sleep_for(300ms);
        ASSERT_EQ(cam.trigger().Trigger(0), 0);
        // Lets a frame already under way arrive before the count is taken; after that the count
        // must not move.
        std::this_thread::sleep_for(100ms);
        const std::size_t stopped = rec.count();
        std::this_thread::sleep_for(150ms);
        cam.Stop();
        if (c.continuous)
            EXPECT_GE(stopped, 5u);
        else
            EXPECT_EQ(stopped, 1u) << "one frame per trigger";
        EXPECT_EQ(rec.count(), stopped) << "0 stops the triggers";
    }
}

TEST(SimTrigger, ExternalPulsesTakeTheirBurstOfFrames) {
    SimulatedCamera cam{TriggerModel(), SimSceneKind::MicroscopeSlide};
    ASSERT_EQ(cam.PutOption(CameraOption::TriggerMode, 2), 0);
    // Each pulse is to deliver three frames, so the single pulse sent below must give exactly
    // three.
    ASSERT_EQ(cam.trigger().IoControl(0, CameraIo::BurstCount, 3, nullptr), 0);
    Recorder rec(cam);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(rec.count(), 0u) << "the pulse generator is off by default";
    cam.SetExternalPulseInterval(10s); // one pulse now, the next long after the test
    WaitFor([&] { return rec.count() >= 3; });
    std::this_thread::sleep_for(200ms);
    cam.Stop();
    EXPECT_EQ(rec.count(), 3u);

    SimulatedCamera single{TriggerModel(CameraCaps::TriggerSingleFrame), SimSceneKind::MicroscopeSlide};
    EXPECT_LT(single.trigger().IoControl(0, CameraIo::BurstCount, 2, nullptr), 0)
        << "one frame per pulse only";
}

TEST(SimTrigger, SequencerFramesTakeTheirStepsExposureAndGain) {
    SimulatedCamera cam{TriggerModel(), SimSceneKind::MicroscopeSlide};
    ASSERT_EQ(cam.trigger().PutTriggerExposure(TriggerExposureKind::Trigger, 3000), 0);
    ASSERT_EQ(cam.PutOption(CameraOption::TriggerMode, 1), 0);
    ASSERT_EQ(cam.PutOption(CameraOption::Sequencer, 1), 0);
    ASSERT_EQ(cam.PutOption(CameraOption::SequencerLength, 3), 0);
    // The step number is ORed into the option's id. Step 0 is left unset and falls back to the
    // trigger exposure of 3000.
    ASSERT_EQ(cam.PutOption(CameraOption::SequencerStepExposure | 1, 1000), 0);
    ASSERT_EQ(cam.PutOption(CameraOption::SequencerStepGain | 1, 200), 0);
    ASSERT_EQ(cam.PutOption(CameraOption::SequencerStepExposure | 2, 2000), 0);
    // The refused value must leave the step's 2000 in place, which the third frame confirms.
    EXPECT_LT(cam.PutOption(CameraOption::SequencerStepExposure | 2, 0), 0) << "outside the exposure range";
    std::vector<int> gains;
    std::mutex m;
    cam.Start([&](const FramePtr& f) {
        std::lock_guard lock(m);
        gains.push_back(f->gainPercent);
    });
    std::vector<unsigned> exposures;
    for (int i = 0; i < 4; ++i) { // one at a time: each frame is the next step's
        ASSERT_EQ(cam.trigger().Trigger(1), 0);
        WaitFor([&] {
            std::lock_guard lock(m);
            return gains.size() > std::size_t(i);
        });
        // Safe to read as this step's frame, since the next trigger is fired only on the following
        // pass.
        exposures.push_back(cam.LatestFrame()->exposureUs);
    }
    cam.Stop();
    // With a length of 3, the fourth trigger wraps round to step 0, hence 3000 again.
    EXPECT_EQ(exposures, (std::vector<unsigned>{3000, 1000, 2000, 3000}));
    EXPECT_EQ(gains[1], 200);
    EXPECT_EQ(gains[2], gains[0]) << "a step without its own gain keeps the camera's";
}

TEST(SimSt4, GuidePulsesMoveTheStageAndStopOnRequest) {
    CameraModel model = SimulatedCamera::AstronomyModel();
    model.resolutions = {{320, 240}};
    SimulatedCamera cam{model, SimSceneKind::StarField};
    // Runs for 250 ms, so the stage should travel a quarter of the guide rate per second. The 400
    // ms sleep outlasts the pulse.
    ASSERT_EQ(cam.ports().St4Pulse(2, 250), 0); // east
    EXPECT_EQ(cam.ports().St4Idle(), 0);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(cam.ports().St4Idle(), 1);
    double x = 0, y = 0;
    cam.GetStagePosition(&x, &y);
    EXPECT_NEAR(x, 0.25 * SimulatedCamera::kGuideRatePixelsPerSecond, 1.0);
    EXPECT_EQ(y, 0);

    ASSERT_EQ(cam.ports().St4Pulse(1, 60000), 0); // south, stopped at once
    // Direction 4 ends the running pulse. Only the moment between the two calls can move the
    // stage, so y stays under one pixel instead of gaining a minute's travel.
    ASSERT_EQ(cam.ports().St4Pulse(4, 0), 0);
    EXPECT_EQ(cam.ports().St4Idle(), 1);
    cam.GetStagePosition(&x, &y);
    EXPECT_LT(y, 1.0);
    EXPECT_LT(cam.ports().St4Pulse(5, 100), 0);

    SimulatedCamera noPort{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    EXPECT_LT(noPort.ports().St4Pulse(0, 100), 0);
}

TEST(SimTrigger, RawFormatFollowsTheBitDepth) {
    SimulatedCamera cam{TriggerModel(), SimSceneKind::MicroscopeSlide};
    std::uint32_t fourcc = 0;
    int bits = 0;
    ASSERT_EQ(cam.readout().GetRawFormat(&fourcc, &bits), 0);
    EXPECT_EQ(fourcc, 0x42474752u); // "RGGB" read as a little-endian word
    EXPECT_EQ(bits, 8);
    // Here the depth is raised by the on/off option, and the raw format must then report the
    // model's own maximum.
    ASSERT_EQ(cam.PutOption(CameraOption::BitDepth, 1), 0);
    cam.readout().GetRawFormat(&fourcc, &bits);
    EXPECT_EQ(bits, cam.model().maxBitDepth);
}

} // namespace
