// The live composite feed on the simulated microscope camera through the capture library: frames
// reach the live engines on the capture thread while the test moves the stage or the focus, the
// panorama that grows matches the slide where the run began, the focus sweep composes a picture
// sharper than every frame, and 500 starts and stops while frames arrive leave no feed call and no
// engine behind (the sanitizer runs of scripts/sanitize watch the capture and engine threads here).

#include "composite/live_composite_feed.h"
#include "composite/live_focus_stack.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/frame_convert.h"
#include "sdk/capture/vcore.h"
#include "support/simulated_capture_fixture.h"
#include "support/test_support.h"

#include <QObject>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using testsupport::WaitFor;

class LiveCompositeFeedTest : public SimulatedCaptureTest {
protected:
    LiveCompositeFeedTest() : SimulatedCaptureTest(QStringLiteral("sim:microscope")) {}
    void SetUp() override {
        SimulatedCaptureTest::SetUp();
        if (HasFatalFailure())
            return;
        sim = dynamic_cast<SimulatedCamera*>(vcore_get_interface(h));
        ASSERT_NE(sim, nullptr);
    }

    SimulatedCamera* sim = nullptr;

    // Waits until the engine took a frame the camera rendered after the last change: it may be at
    // work on an older frame when the new ones arrive, so the second one it takes after them is fresh.
    bool TakeFresh(const LiveCompositeFeed& feed) {
        const std::uint64_t count = vcore_frame_count(h);
        WaitFor([&] { return vcore_frame_count(h) >= count + 2; });
        const int taken = feed.FramesTaken();
        return WaitFor([&] { return feed.FramesTaken() >= taken + 2; });
    }
    // Attaches and detaches a feed on the capture library, as the camera session does.
    LiveCompositeFeed::FeedConnector Connector() const {
        return [h = h](VcoreFrameFeed feed) { vcore_stitchedf(h, std::move(feed)); };
    }
    // A frame rendered now, independently of the run, as the engines see frames.
    cv::Mat RenderNow() { return Colour8Of(*sim->RenderFrame()).clone(); }
};

} // namespace

namespace {

// Where OpenCV's template matching finds `part` in `picture`.
cv::Point FoundAt(const cv::Mat& picture, const cv::Mat& part) {
    cv::Mat score;
    cv::matchTemplate(picture, part, score, cv::TM_CCOEFF_NORMED);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, nullptr, &best);
    return best;
}

} // namespace

TEST_F(LiveCompositeFeedTest, PanoramaGrowsAsTheStagePansWithTheSlideInPlace) {
    constexpr int kSteps = 40;
    const cv::Point2d stageStep(6.0, 2.0);
    // The pan in frame pixels, measured by OpenCV's phase correlation over five steps of renderings
    // made apart from the run.
    sim->SetStagePosition(0, 0);
    const cv::Mat start = RenderNow();
    sim->SetStagePosition(5 * stageStep.x, 5 * stageStep.y);
    const cv::Mat fifth = RenderNow();
    cv::Mat startGrey, fifthGrey;
    cv::cvtColor(start, startGrey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(fifth, fifthGrey, cv::COLOR_BGR2GRAY);
    startGrey.convertTo(startGrey, CV_32F);
    fifthGrey.convertTo(fifthGrey, CV_32F);
    const cv::Point2d pan = -cv::phaseCorrelate(startGrey, fifthGrey) * (kSteps / 5.0);
    sim->SetStagePosition(kSteps * stageStep.x, kSteps * stageStep.y);
    const cv::Mat end = RenderNow();

    std::atomic<int> told{0};
    LiveCompositeFeed feed(LiveCompositeKind::Stitch, 0, [&] { ++told; });
    sim->SetStagePosition(0, 0);
    // Frames rendered at the renderings' places may still be on their way: the run starts after.
    const std::uint64_t rendered = vcore_frame_count(h);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= rendered + 2; }));
    ASSERT_TRUE(feed.Start(Connector()));
    for (int step = 0; step <= kSteps; ++step) {
        sim->SetStagePosition(step * stageStep.x, step * stageStep.y);
        ASSERT_TRUE(TakeFresh(feed)) << step;
    }
    const std::optional<LiveCompositeOutcome> outcome = feed.TakeOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_GE(told.load(), 1);
    EXPECT_EQ(outcome->status, LiveStitchStatus::Placed);
    EXPECT_EQ(outcome->frameOnCanvas.size(), start.size());
    EXPECT_TRUE(outcome->contentChanged);
    EXPECT_GE(outcome->composite.width, 4 * start.cols) << "the canvas starts at four frames a side";
    // Only a region of the canvas, at the size it is shown at, leaves the engine.
    const cv::Mat shown = feed.ReadRegion(outcome->frameOnCanvas, outcome->frameOnCanvas.size() / 4);
    EXPECT_EQ(shown.size(), outcome->frameOnCanvas.size() / 4);

    const cv::Mat panorama = feed.Stop(Connector(), true, true);
    EXPECT_FALSE(feed.Live());
    ASSERT_FALSE(panorama.empty());
    EXPECT_GT(panorama.cols, start.cols + start.cols / 3) << "the pan widened the picture";
    EXPECT_GT(panorama.rows, start.rows);
    // The slide where the pan began and where it ended lie where the stage put them, within 5 % of
    // the pan: a stitcher that pasted each frame at its rounded place drifted by the fraction at
    // every step, 12 % here.
    const cv::Point first = FoundAt(panorama, start);
    const cv::Point last = FoundAt(panorama, end);
    EXPECT_LE(cv::norm(first), 2.5) << first; // frames placed above or left of it widen the crop
    const double drift = cv::norm(cv::Point2d(last - first) - pan);
    RecordProperty("drift_px", std::to_string(drift));
    EXPECT_LE(drift, 0.05 * cv::norm(pan)) << last - first << " against " << pan;
}

TEST_F(LiveCompositeFeedTest, FocusSweepComposesAPictureSharperThanEveryFrame) {
    LiveCompositeFeed feed(LiveCompositeKind::FocusStack, 0, nullptr);
    ASSERT_TRUE(feed.Start(Connector()));
    const int sharp = sim->InFocusPosition();
    std::vector<double> frameSharpness;
    for (int offset = -60; offset <= 60; offset += 20) {
        sim->SetInFocusPosition(sharp + offset);
        ASSERT_TRUE(TakeFresh(feed)) << offset;
        const std::optional<LiveCompositeOutcome> outcome = feed.TakeOutcome();
        ASSERT_TRUE(outcome.has_value());
        frameSharpness.push_back(MeanFocusMeasure(outcome->frame));
    }
    const cv::Mat composite = feed.Stop(Connector(), true, true);
    ASSERT_FALSE(composite.empty());
    const double composed = MeanFocusMeasure(composite);
    for (double s : frameSharpness)
        EXPECT_GT(composed, s);
}

TEST_F(LiveCompositeFeedTest, PausedRunTakesNoFramesAndAStopWithoutFramesKeepsNothing) {
    for (LiveCompositeKind kind : {LiveCompositeKind::Stitch, LiveCompositeKind::FocusStack}) {
        LiveCompositeFeed feed(kind, 0, nullptr);
        feed.SetRunning(false);
        ASSERT_TRUE(feed.Start(Connector()));
        const std::uint64_t count = vcore_frame_count(h);
        ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= count + 3; }));
        EXPECT_EQ(feed.FramesTaken(), 0);
        EXPECT_FALSE(feed.TakeOutcome().has_value());
        EXPECT_TRUE(feed.Stop(Connector(), true, true).empty());
        EXPECT_FALSE(feed.Start(Connector())) << "one run per feed";
    }
}

TEST_F(LiveCompositeFeedTest, FiveHundredStartsAndStopsWhileFramesArrive) {
    std::atomic<int> told{0};
    int atWork = 0;
    for (int i = 0; i < 500; ++i) {
        const LiveCompositeKind kind = i % 2 ? LiveCompositeKind::FocusStack : LiveCompositeKind::Stitch;
        LiveCompositeFeed feed(kind, i % 3, [&] { ++told; });
        ASSERT_TRUE(feed.Start(Connector()));
        // Now and then the engine takes frames before the stop, so stops meet it at work; the
        // outcome is taken and the composite read meanwhile, as the window does.
        if (i % 50 == 0) {
            ASSERT_TRUE(WaitFor([&] { return feed.FramesTaken() >= 2; }));
            feed.TakeOutcome();
            EXPECT_FALSE(feed.Composite(true).empty());
            ++atWork;
        }
        if (i % 7 == 0)
            feed.SetRunning(false);
        const cv::Mat kept = feed.Stop(Connector(), i % 2 == 0, true);
        if (i % 50 == 0) {
            EXPECT_FALSE(kept.empty()) << i;
        }
    }
    EXPECT_EQ(atWork, 10);
    EXPECT_GE(told.load(), 10);
    // The camera runs on after all of it, and a detached feed takes nothing more.
    LiveCompositeFeed last(LiveCompositeKind::Stitch, 0, nullptr);
    ASSERT_TRUE(last.Start(Connector()));
    ASSERT_TRUE(WaitFor([&] { return last.FramesTaken() >= 1; }));
    last.Stop(Connector(), false, true);
    const int taken = last.FramesTaken();
    const std::uint64_t frames = vcore_frame_count(h);
    EXPECT_TRUE(WaitFor([&] { return vcore_frame_count(h) > frames + 1; }));
    EXPECT_EQ(last.FramesTaken(), taken);
}

TEST_F(LiveCompositeFeedTest, CameraThatStopsFirstTakesTheFeedWithIt) {
    LiveCompositeFeed feed(LiveCompositeKind::FocusStack, 0, nullptr);
    ASSERT_TRUE(feed.Start(Connector()));
    ASSERT_TRUE(WaitFor([&] { return feed.FramesTaken() >= 1; }));
    vcore_stop(h);
    h = nullptr;
    // The session went: the run stops without it and keeps what it built.
    EXPECT_FALSE(feed.Stop(nullptr, true, true).empty());
}
