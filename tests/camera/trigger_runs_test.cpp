/*
 * Checks software trigger runs without waiting for real frames or real time. RecordingCamera notes
 * the triggers and option writes, the test calls OnFrame and OnWatchdog itself, and the clock
 * given to TriggerRuns reads a number that the test moves. Runs also depend on the shared
 * CurrentTriggerState(), which the fixture resets around each test. The last tests cover the
 * option writes for a trigger mode and the checking of typed counts and exposure times.
 */
#include "camera/trigger_runs.h"
#include "sdk/camera/sim_camera.h"
#include "support/camera_group_forwarders.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A simulated trigger camera that records the triggers and option writes it gets.
class RecordingCamera : public SimulatedCamera {
public:
    // The base class offers its control groups first; the body then puts recordingTrigger_ in the
    // place of the trigger group and offers them again, so triggers end up in the list while the
    // other groups stay as they were.
    explicit RecordingCamera(std::uint64_t extraFlags = 0)
        : SimulatedCamera(Model(extraFlags), SimSceneKind::MicroscopeSlide) {
        CameraGroups groups = OfferedGroups();
        InterposeGroup(groups, &CameraGroups::trigger, recordingTrigger_);
        OfferGroups(groups);
    }
    // Static because the result is needed to construct the base class, before this object's own
    // members exist. The extra flags let a case add a capability such as TriggerSingleFrame.
    static CameraModel Model(std::uint64_t extraFlags) {
        CameraModel m = MicroscopeModel();
        m.flags |= CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal | extraFlags;
        return m;
    }
    // Noted before the simulated camera handles it, so a write that it refuses is in the list too.
    int PutOption(int id, int value) override {
        options.emplace_back(id, value);
        return SimulatedCamera::PutOption(id, value);
    }
    std::vector<int> triggers;
    std::vector<std::pair<int, int>> options;

private:
    // Takes no frame: the run only records the trigger.
    struct RecordingTrigger : ForwardingTriggerControls {
        explicit RecordingTrigger(std::vector<int>& triggers) : triggers(triggers) {}
        // Not passed on to the simulated camera, so no frame follows from a trigger and the test
        // alone decides when OnFrame comes. Start still succeeds with the returned 0.
        int Trigger(int count) override {
            triggers.push_back(count);
            return 0;
        }
        std::vector<int>& triggers;
    };
    RecordingTrigger recordingTrigger_{triggers};
};

class TriggerRunsTest : public ::testing::Test {
protected:
    // Software mode is the one in which a run may start without mix, so the tests begin there.
    void SetUp() override {
        CurrentTriggerState() = TriggerState{};
        CurrentTriggerState().mode = TriggerMode::Software;
    }
    void TearDown() override { CurrentTriggerState() = TriggerState{}; }
    std::int64_t nowMs = 1000;
    // Reads nowMs at each call, so a test lets time pass by adding to nowMs.
    TriggerRuns::Clock clock = [this] { return nowMs; };
};

// Start sends the first trigger, each of the first four frames sends the next, and the fifth frame
// ends the run: five triggers for five frames. Ending by itself, the run sends no closing
// Trigger(0).
TEST_F(TriggerRunsTest, SequenceOfFiveTriggersOnceAndThenOncePerFrameAndEnds) {
    RecordingCamera camera;
    TriggerRuns runs(clock);
    runs.Bind(&camera);
    std::vector<TriggerRun> ended;
    runs.onRunEnded = [&](TriggerRun run) { ended.push_back(run); };
    ASSERT_TRUE(runs.Start(TriggerRun::Sequence, 10000, 5));
    EXPECT_EQ(camera.triggers, std::vector<int>{1});
    for (int frame = 0; frame < 5; ++frame)
        runs.OnFrame();
    EXPECT_EQ(camera.triggers, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(CurrentTriggerState().runState, 0);
    EXPECT_EQ(ended, std::vector<TriggerRun>{TriggerRun::Sequence});
    runs.OnFrame(); // a late frame after the end starts nothing
    EXPECT_EQ(camera.triggers.size(), 5u);
}

// An ordinary camera gets one continuous trigger, and frames add nothing to it. A single-frame
// camera gets 1 at the start and 1 after each frame, so three after two frames.
TEST_F(TriggerRunsTest, LoopTriggersContinuouslyOrPerFrameOnSingleFrameCameras) {
    struct Case {
        std::uint64_t flags;
        std::vector<int> afterTwoFrames;
    };
    const Case cases[] = {
        {0, {kTriggerContinuous}},
        {CameraCaps::TriggerSingleFrame, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A run state left over from an earlier case would make Start refuse.
        CurrentTriggerState().runState = 0;
        RecordingCamera camera(c.flags);
        TriggerRuns runs(clock);
        runs.Bind(&camera);
        ASSERT_TRUE(runs.Start(TriggerRun::Loop, 10000));
        runs.OnFrame();
        runs.OnFrame();
        EXPECT_EQ(camera.triggers, c.afterTwoFrames) << c.flags;
        EXPECT_EQ(CurrentTriggerState().runState, int(TriggerRun::Loop));
        runs.Stop();
        // A loop has no end of its own, so Stop sends a count of 0 as the last trigger.
        EXPECT_EQ(camera.triggers.back(), 0);
        EXPECT_EQ(CurrentTriggerState().runState, 0);
    }
}

TEST_F(TriggerRunsTest, SingleEndsWithItsFrameAndRunsNeedSoftwareTriggers) {
    RecordingCamera camera;
    TriggerRuns runs(clock);
    runs.Bind(&camera);
    ASSERT_TRUE(runs.Start(TriggerRun::Single, 10000));
    EXPECT_FALSE(runs.Start(TriggerRun::Loop, 10000)) << "one run at a time";
    runs.OnFrame();
    EXPECT_EQ(CurrentTriggerState().runState, 0);

    // The refused Start must also leave no run behind, or the one after it would fail under the
    // rule of one run at a time.
    CurrentTriggerState().mode = TriggerMode::External;
    EXPECT_FALSE(runs.Start(TriggerRun::Single, 10000)) << "external mode without mix";
    CurrentTriggerState().mix = true;
    EXPECT_TRUE(runs.Start(TriggerRun::Single, 10000));
}

TEST_F(TriggerRunsTest, WatchdogReissuesOnlyAfterTheTimeout) {
    // The three results fit the larger of exposure × 1.02 + 4000 and exposure + 8000, in
    // milliseconds. For 1000 ms that is 5020 against 9000, for 100000 ms 106000 against 108000,
    // and for 4000000 ms 4084000 against 4008000, where the first term takes over.
    EXPECT_EQ(TriggerWatchdogMs(1'000'000, TriggerTiming{}), 9000);     // max(5020, 9000)
    EXPECT_EQ(TriggerWatchdogMs(100'000'000, TriggerTiming{}), 108000); // the minimum wins
    EXPECT_EQ(TriggerWatchdogMs(4'000'000'000u, TriggerTiming{}), 4'084'000) << "no 32-bit overflow";

    RecordingCamera camera;
    TriggerRuns runs(clock);
    runs.Bind(&camera);
    ASSERT_TRUE(runs.Start(TriggerRun::Single, 1'000'000));
    // Exactly 9000 ms is still within the limit; the watchdog acts from 9001 on.
    nowMs += 9000;
    EXPECT_FALSE(runs.OnWatchdog());
    nowMs += 1;
    EXPECT_TRUE(runs.OnWatchdog());
    EXPECT_EQ(camera.triggers, (std::vector<int>{1, 1}));
    EXPECT_FALSE(runs.OnWatchdog()) << "the clock restarts with the new trigger";
    // The frame ends the single run, so however much time passes there is nothing left to trigger
    // again.
    runs.OnFrame();
    nowMs += 100000;
    EXPECT_FALSE(runs.OnWatchdog()) << "idle";
}

TEST_F(TriggerRunsTest, TriggerModeOptionAndSequencerSteps) {
    struct Case {
        TriggerMode mode;
        bool sequencer, mix;
        int option;
    };
    // External mode gives 2 and rises to 3 only with both sequencer and mix. Software stays 1 and
    // Video 0, even with both set.
    const Case cases[] = {
        {TriggerMode::External, true, true, 3},  {TriggerMode::External, true, false, 2},
        {TriggerMode::External, false, true, 2}, {TriggerMode::Software, true, true, 1},
        {TriggerMode::Video, true, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriggerModeOption(c.mode, c.sequencer, c.mix), c.option) << int(c.mode);

    RecordingCamera camera;
    TriggerState state;
    state.mode = TriggerMode::External;
    state.mix = true;
    ApplyTriggerMode(camera, state, true, {{1000, 100}, {2000, 200}});
    EXPECT_EQ(camera.options, (std::vector<std::pair<int, int>>{{CameraOption::TriggerMode, 2}}))
        << "no sequencer: option 11 = 2 and nothing else";

    camera.options.clear();
    state.sequencerAvailable = true;
    ApplyTriggerMode(camera, state, true, {{1000, 100}, {2000, 200}});
    // Two steps give length 3, one more than was passed, and their indexes start at 1. The first
    // value of a step goes to 0x1000000 plus the index and the second to 0x2000000 plus the index,
    // so step two, {2000, 200}, fills 0x1000002 and 0x2000002. The lists are compared in order, so
    // the mode has to be written first.
    const std::vector<std::pair<int, int>> expected = {
        {CameraOption::TriggerMode, 3},
        {CameraOption::Sequencer, 1},
        {CameraOption::SequencerLength, 3},
        {0x1000001, 1000},
        {0x2000001, 100},
        {0x1000002, 2000},
        {0x2000002, 200},
    };
    EXPECT_EQ(camera.options, expected);
}

TEST_F(TriggerRunsTest, SequenceCounts) {
    struct Case {
        TriggerMode mode;
        int ioLines;
        const char* text;
        TypedValue check;
    };
    // The upper limit is 1023 for external mode with I/O lines and 65534 for software mode; zero
    // is below the range. Blanks around a number are accepted, while a sign, an exponent or more
    // digits than fit count as not a number.
    const Case cases[] = {
        {TriggerMode::External, 4, "1023", TypedValue::Ok},
        {TriggerMode::External, 4, "1024", TypedValue::OutOfRange},
        {TriggerMode::External, 0, "1024", TypedValue::Ok},
        {TriggerMode::Software, 4, "65534", TypedValue::Ok},
        {TriggerMode::Software, 4, "65535", TypedValue::OutOfRange},
        {TriggerMode::Software, 0, "0", TypedValue::OutOfRange},
        {TriggerMode::Software, 0, " 12 ", TypedValue::Ok},
        {TriggerMode::Software, 0, "-3", TypedValue::NotANumber},
        {TriggerMode::Software, 0, "1e3", TypedValue::NotANumber},
        {TriggerMode::Software, 0, "", TypedValue::NotANumber},
        {TriggerMode::Software, 0, "99999999999999999999999", TypedValue::NotANumber},
    };
    for (const Case& c : cases) {
        unsigned count = 0;
        EXPECT_EQ(ParseSequenceCount(c.text, SequenceCountLimit(c.mode, c.ioLines), &count), c.check)
            << c.text;
    }
}

TEST_F(TriggerRunsTest, TriggerExposureIsCheckedBeforeItBecomesAnInteger) {
    struct Case {
        TriggerExposureTexts texts;
        TypedValue check;
        unsigned us;
        int badField;
    };
    const unsigned lo = 100, hi = 60'000'000;
    // The texts are minutes, seconds, milliseconds and microseconds, and badField is the index of
    // the unreadable one, or -1. The first row is 1000000 + 500000 + 250 = 1500250. One minute
    // equals the maximum and passes. Minus one second plus 5000 µs is negative and 1e300 fits no
    // integer, so the range must be checked before converting. Microseconds must be whole, so 1.5
    // is refused in field 3.
    const Case cases[] = {
        {{"", "1", "500", "250"}, TypedValue::Ok, 1'500'250, -1},
        {{"1", "", "", ""}, TypedValue::Ok, 60'000'000, -1},
        {{"2", "", "", ""}, TypedValue::OutOfRange, 0, -1},
        {{"", "-1", "", "5000"}, TypedValue::OutOfRange, 0, -1},
        {{"", "", "0.05", ""}, TypedValue::OutOfRange, 0, -1},
        {{"", "nan", "", ""}, TypedValue::NotANumber, 0, 1},
        {{"", "inf", "", ""}, TypedValue::NotANumber, 0, 1},
        {{"", "1e300", "", ""}, TypedValue::OutOfRange, 0, -1},
        {{"", "", "", "1.5"}, TypedValue::NotANumber, 0, 3},
        {{"x", "", "", ""}, TypedValue::NotANumber, 0, 0},
    };
    for (const Case& c : cases) {
        const TriggerExposureResult r = ReadTriggerExposure(c.texts, lo, hi);
        EXPECT_EQ(r.check, c.check) << c.texts.seconds << "/" << c.texts.milliseconds;
        EXPECT_EQ(r.badField, c.badField);
        if (c.check == TypedValue::Ok) {
            EXPECT_EQ(r.microseconds, c.us);
        }
    }
    // 61002003 splits into 60000000 + 1000000 + 2000 + 3. The maximum does not cut the value down;
    // it decides whether the minutes field is used, which stays empty when the maximum is below
    // one minute.
    const TriggerExposureTexts shown = TriggerExposureFields(61'002'003, hi);
    EXPECT_EQ(shown.minutes, "1");
    EXPECT_EQ(shown.seconds, "1");
    EXPECT_EQ(shown.milliseconds, "2");
    EXPECT_EQ(shown.microseconds, "3");
    EXPECT_EQ(TriggerExposureFields(5000, 59'000'000).minutes, "") << "maximum under a minute";
}

} // namespace
