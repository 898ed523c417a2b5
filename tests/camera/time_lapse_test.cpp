/*
 * Checks how a time-lapse series counts, pauses and ends its shots, at two levels. The plain tests
 * pass a TimeLapseRun to RunTimeLapseTick with scripted callbacks, so neither a window nor a disk
 * takes part. The TimeLapseWindowTest cases open a camera window, hand in settings through a
 * replaced source, fire timers by hand or wait for frames, and read the folder once the save queue
 * has been written. Save failures arrive through the event loop, so it must run before they can be
 * checked. One further test runs the triggered-frame saver on its own thread.
 */
#include "camera/time_lapse.h"
#include "camera/triggered_frame_saver.h"
#include "camera/ui/camera_window_batch.h"
#include "camera/ui/camera_window_stills.h"
#include "camera/ui/camera_window_time_lapse.h"
#include "files/save_job_writer.h"
#include "files/save_queue.h"
#include "mainframe/ui/status_bar.h"
#include "platform/activity_flags.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/live_camera_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include <unistd.h>

namespace {

// Stands in for the window during a tick. The callbacks from Shot() capture this, so the script
// must outlive the shot, and a flag changed between ticks is seen by the next one. The field order
// matters, because the table of ticks that cannot shoot fills the fields by position.
struct TickScript {
    bool room = true, canGrab = true, stillPending = false, grabWorks = true;
    std::vector<std::uint32_t> queued;
    TimeLapseShot Shot() {
        return {[this] { return room; }, [this] { return canGrab; }, [this] { return stillPending; },
                [this](std::uint32_t sequence) {
                    // A failed grab leaves no number behind, so an empty list means that no frame
                    // was queued.
                    if (grabWorks)
                        queued.push_back(sequence);
                    return grabWorks;
                }};
    }
};

// A file that cannot be opened and an empty file both give an empty array, so a caller that needs
// the file must check for content first.
QByteArray ReadWhole(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Numbering starts at 7, so that a series which ignored firstNumber and counted from 0 or 1 would
// show up in the queued numbers.
TimeLapseSettings LimitOf(int limit, bool numbered = false) {
    TimeLapseSettings s;
    s.limit = limit;
    s.numbered = numbered;
    s.firstNumber = 7;
    return s;
}

} // namespace

// With limit 3 and first number 7 the ticks queue 7, 8 and 9. The third answers TakenLast and
// clears active itself, so a fourth tick finds no running series and answers Stopped.
TEST(TimeLapseTickTest, ALimitOfThreeTakesThreeShotsAndStops) {
    TimeLapseRun run;
    run.Start(LimitOf(3, true));
    TickScript script;
    EXPECT_EQ(RunTimeLapseTick(run, script.Shot()), TimeLapseTickResult::Taken);
    EXPECT_EQ(RunTimeLapseTick(run, script.Shot()), TimeLapseTickResult::Taken);
    EXPECT_EQ(RunTimeLapseTick(run, script.Shot()), TimeLapseTickResult::TakenLast);
    EXPECT_FALSE(run.active);
    EXPECT_EQ(script.queued, (std::vector<std::uint32_t>{7, 8, 9}));
    EXPECT_EQ(RunTimeLapseTick(run, script.Shot()), TimeLapseTickResult::Stopped);
}

// Each row starts with five shots left, and remaining tells whether the tick used one up. A full
// queue leaves 5, so the shot is made up for later; the other three rows leave 4. In the pending
// row a grab would have worked, yet nothing is queued: the pending still is looked at before the
// grab.
TEST(TimeLapseTickTest, TicksThatCannotShoot) {
    const struct {
        const char* what;
        TickScript script;
        TimeLapseTickResult result;
        int remaining;
        bool active;
    } table[] = {
        {"full queue: not counted", {false, true, false, true, {}}, TimeLapseTickResult::Skipped, 5, true},
        {"no grabber: stops", {true, false, false, true, {}}, TimeLapseTickResult::Stopped, 4, false},
        {"still pending: counted", {true, true, true, true, {}}, TimeLapseTickResult::ShotSkipped, 4, true},
        {"grab failed: stops", {true, true, false, false, {}}, TimeLapseTickResult::GrabFailed, 4, false},
    };
    // The row is copied because the table is const, while Shot() is not a const method and its
    // callbacks write to queued.
    for (auto row : table) {
        TimeLapseRun run;
        run.Start(LimitOf(5));
        EXPECT_EQ(RunTimeLapseTick(run, row.script.Shot()), row.result) << row.what;
        EXPECT_EQ(run.remaining, row.remaining) << row.what;
        EXPECT_EQ(run.active, row.active) << row.what;
        EXPECT_TRUE(row.script.queued.empty()) << row.what;
    }
    // Default settings carry no limit, which the run holds as the largest 32-bit int rather than
    // as a separate flag.
    TimeLapseRun unlimited;
    unlimited.Start(TimeLapseSettings{});
    EXPECT_EQ(unlimited.remaining, 2147483647);
}

// The saver gets its settings from the published snapshot and its frame numbers from the restarted
// counter, not from arguments, which is what lets it run on another thread. Restarted at 5, two
// saved frames carry 5 and 6.
TEST(TriggeredFrameSaverTest, TheCaptureThreadReadsOnlyThePublishedSnapshot) {
    TriggeredSaveSnapshot s;
    s.usbCamera = true;
    s.capture = reinterpret_cast<HVCORE>(1); // never used: the grab is the test's
    s.trigger.mode = TriggerMode::External;
    s.sequenceMode = SequenceMode::SaveToDisk;
    s.numbered = true;
    PublishTriggeredSaveSnapshot(s);
    RestartTriggeredNumbering(5);
    std::vector<std::uint32_t> queued;
    TriggeredSaveServices services;
    services.queueHasRoom = [] { return true; };
    services.grab = [](const TriggeredSaveSnapshot&, FrameMetadata*) { return PackedDib::Create(4, 4, 24); };
    services.queue = [&](QueuedFrame frame, const SaveJobSettings&) { queued.push_back(frame.sequence); };
    std::thread capture([&] {
        EXPECT_TRUE(SaveTriggeredFrame(services));
        EXPECT_TRUE(SaveTriggeredFrame(services));
    });
    // The thread writes to queued without a lock, so the list may be read only after the join.
    capture.join();
    EXPECT_EQ(queued, (std::vector<std::uint32_t>{5, 6}));

    // Shown only (mode 0) in RGB: counted, not saved; RAW frames are saved whatever the mode.
    s.sequenceMode = SequenceMode::ShowInVideo;
    EXPECT_FALSE(SavesTriggeredFrame(s));
    s.captureFormat = 1;
    EXPECT_TRUE(SavesTriggeredFrame(s));
    // captureFormat is still 1 here, so this shows that Video trigger mode rules out saving even
    // for RAW frames.
    s.trigger.mode = TriggerMode::Video;
    EXPECT_FALSE(SavesTriggeredFrame(s));
    // SaveTriggeredFrame looks at the published snapshot, not at the local s, so publishing an
    // empty one turns saving off. It also keeps these settings from reaching later tests in the
    // same process.
    PublishTriggeredSaveSnapshot({});
    EXPECT_FALSE(SaveTriggeredFrame(services));
    EXPECT_EQ(SequenceModeOf(3), SequenceMode::SaveToDisk);
}

class TimeLapseWindowTest : public LiveCameraFixture {
protected:
    // The hooks hold lambdas that refer to locals of the test body, and those are gone by now.
    // They are cleared before the base teardown so that it cannot call into them.
    void TearDown() override {
        SetTimeLapseSettingsSource({});
        CameraBatchRecording::SetNextBatchRecordingStarterForTesting({});
        CameraTimeLapse::SetResumeQuestion({});
        settings::Put(AppProfile(), settings::kCaptureLogEnable, false);
        LiveCameraFixture::TearDown();
    }
};

// Takes a whole series through the menu command: the start sets the timer and the activity flag
// and blocks other grabs, three ticks take the shots, and the third undoes the timer and the flag
// without a further command.
TEST_F(TimeLapseWindowTest, ALimitOfThreeWritesThreeFilesAndThreeLogLines) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    QTemporaryDir dir;
    // Starts as true so that the later check for false also proves that the settings source was
    // asked.
    bool askedForRaw = true;
    SetTimeLapseSettingsSource([&](bool raw) {
        askedForRaw = raw;
        TimeLapseSettings s;
        s.folder = dir.path();
        s.intervalSeconds = 1;
        s.limit = 3;
        return std::optional(s);
    });
    settings::Put(AppProfile(), settings::kCaptureLogEnable, true);
    RunCommand(cmd::ID_TIME_LAPSE);
    EXPECT_FALSE(askedForRaw);
    ASSERT_TRUE(c->timeLapse().run().active);
    EXPECT_TRUE(c->TimerRunning(CameraTimer::TimeLapse));
    EXPECT_TRUE(TheMainHost().Activity().Value() & ActivityTimeLapse);
    EXPECT_FALSE(c->stills().CanGrabFrame()) << "a time lapse refuses other grabs";

    CMFCStatusBarMoreClick* status = main->statusBarEx();
    ASSERT_NE(status, nullptr);
    for (int shot = 1; shot <= 3; ++shot) {
        c->OnTimer(CameraTimer::TimeLapse); // the interval's tick, without waiting for it
        if (shot == 2) {
            EXPECT_EQ(status->PaneText(status->PaneIndex(status_pane::Video)),
                      lngx_string("ids_autocapture") + QStringLiteral(": 2/3"));
            EXPECT_EQ(status->PaneTipText(status->PaneIndex(status_pane::Video)),
                      lngx_string("ids_autocapture") + QStringLiteral(": 2/3"))
                << "a narrow pane shows the whole text as its tooltip";
        }
    }
    EXPECT_FALSE(c->timeLapse().run().active) << "the series stops itself after its third shot";
    EXPECT_FALSE(c->TimerRunning(CameraTimer::TimeLapse));
    EXPECT_FALSE(TheMainHost().Activity().Value() & ActivityTimeLapse);
    // The third tick only queues its frame. Without this wait the folder and the log could still
    // lack entries when they are read.
    TheSaveQueue().WaitUntilWritten();

    QStringList images;
    // The log lies in the same folder as the images, so it is left out to count the images alone.
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
        if (f.fileName() != QStringLiteral("timestamp.txt"))
            images << f.fileName();
    EXPECT_EQ(images.size(), 3) << images.join(QLatin1Char(' ')).toStdString();
    QFile log(dir.filePath(QStringLiteral("timestamp.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // A closing newline makes split return an empty last piece, which would be counted as a fourth
    // line if it stayed.
    QList<QByteArray> lines = log.readAll().split('\n');
    lines.removeAll(QByteArray());
    ASSERT_EQ(lines.size(), 3);
    for (const QByteArray& line : lines) {
        // A log line holds three fields parted by tabs, the third being the image's file name.
        // trimmed() first drops a carriage return at the end, which would otherwise stick to that
        // name.
        const QList<QByteArray> fields = line.trimmed().split('\t');
        ASSERT_EQ(fields.size(), 3);
        EXPECT_TRUE(images.contains(QString::fromLocal8Bit(fields[2]))) << line.toStdString();
    }
    EXPECT_TRUE(failures.empty());
}

// No OnTimer call appears here: the live frames that arrive while WaitFor runs must drive the
// series to its limit of two by themselves.
TEST_F(TimeLapseWindowTest, EveryFrameSeriesFollowsTheFrameEventsWithoutATimer) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    QTemporaryDir dir;
    SetTimeLapseSettingsSource([&](bool) {
        TimeLapseSettings s;
        s.folder = dir.path();
        s.everyFrame = true;
        s.limit = 2;
        return std::optional(s);
    });
    c->timeLapse().ToggleTimeLapse();
    EXPECT_FALSE(c->TimerRunning(CameraTimer::TimeLapse));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !c->timeLapse().run().active; }));
    TheSaveQueue().WaitUntilWritten();
    // Counts whatever files are there, so a timestamp.txt in the folder would fail the test as
    // well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// One command both starts and stops. The first toggle gets an empty optional, as from a cancelled
// dialog, and starts nothing; the second gets settings and starts; the third finds a running
// series and stops it.
TEST_F(TimeLapseWindowTest, CancelledDialogStartsNothingAndTheCommandStops) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    SetTimeLapseSettingsSource([](bool) { return std::optional<TimeLapseSettings>(); });
    c->timeLapse().ToggleTimeLapse();
    EXPECT_FALSE(c->timeLapse().run().active);
    QTemporaryDir dir;
    // Fills only the first member, the folder. The limit keeps its default, hence the unlimited
    // count expected below.
    SetTimeLapseSettingsSource([&](bool) { return std::optional(TimeLapseSettings{dir.path()}); });
    c->timeLapse().ToggleTimeLapse();
    EXPECT_TRUE(c->timeLapse().run().active);
    EXPECT_EQ(c->timeLapse().run().remaining, kUnlimitedShots);
    c->timeLapse().ToggleTimeLapse();
    EXPECT_FALSE(c->timeLapse().run().active);
    EXPECT_FALSE(c->TimerRunning(CameraTimer::TimeLapse));
}

// A recording starts only with a batch active and no still pending. The timer gets armed in all
// three rows, so the two flags decide when it fires, not when it is set.
TEST_F(TimeLapseWindowTest, TimerSixtySixStartsTheNextRecordingOnceWhenTheWindowMayRecord) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    int starts = 0;
    CameraBatchRecording::SetNextBatchRecordingStarterForTesting([&](CameraLiveWindow&) { ++starts; });
    c->liveSession().state().sourceKind = 1; // the batch records USB cameras only
    const struct {
        const char* what;
        bool batch, stillPending;
        int starts;
    } table[] = {
        {"no batch running", false, false, 0},
        {"a still pending", true, true, 0},
        {"ready", true, false, 1},
    };
    for (const auto& row : table) {
        starts = 0;
        c->liveSession().state().batchRecordingActive = row.batch;
        c->liveSession().state().stillPending = row.stillPending;
        c->batch().ArmNextBatchRecording(30);
        EXPECT_TRUE(c->TimerRunning(CameraTimer::BatchRecord)) << row.what;
        c->OnTimer(CameraTimer::BatchRecord);
        // The timer is off even in the rows that start nothing, so it does not itself try again
        // once the pending still is done.
        EXPECT_FALSE(c->TimerRunning(CameraTimer::BatchRecord)) << row.what << ": one shot";
        EXPECT_EQ(starts, row.starts) << row.what;
    }
    // The last row leaves the batch marked as active, and the window should not be torn down in
    // that state.
    c->liveSession().state().batchRecordingActive = false;
    c->liveSession().state().stillPending = false;
}

TEST_F(TimeLapseWindowTest, AWritersFailureReachesTheUserOnlyThroughThePostedMessage) {
    // The camera module made the sink that receives message 2126.
    std::thread writer([] { ReportSaveFailure(QStringLiteral("/nowhere/0001.tif")); });
    // Joining does not run this thread's event loop, so the report is made but cannot have been
    // delivered at the next check. WaitFor then lets it through.
    writer.join();
    EXPECT_TRUE(failures.empty()) << "nothing is shown on the writer's thread";
    ASSERT_TRUE(testsupport::WaitFor([&] { return !failures.empty(); }));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures.front().contains(QStringLiteral("/nowhere/0001.tif")));
}

// Folders a frame cannot be written to: a full and a read-only disk when the test runs inside its own
// mount namespace (ctest's time_lapse_full_and_read_only_disks entry mounts them), else a folder
// without write permission for a user other than root.
struct FailingFolder {
    QString path;
    const char* cause; // the plain words the message carries
};

// Gathers up to three folders, each with the string id of the cause that its question must name.
// The result may be empty, in which case the caller skips the test. The locked folder lies inside
// scratch, which must therefore outlive the list.
std::vector<FailingFolder> FailingFolders(const QTemporaryDir& scratch) {
    std::vector<FailingFolder> folders;
    if (const QString full = qEnvironmentVariable("SCOPE_TEST_FULL_FOLDER"); !full.isEmpty())
        folders.push_back({full, "ids_savecause_full"});
    if (const QString ro = qEnvironmentVariable("SCOPE_TEST_READ_ONLY_FOLDER"); !ro.isEmpty())
        folders.push_back({ro, "ids_savecause_readonly"});
    // Root is not held back by permission bits, so a locked folder would refuse it nothing.
    if (::geteuid() != 0) {
        const QString locked = scratch.filePath(QStringLiteral("locked"));
        QDir().mkpath(locked);
        // The file has to be written before the folder loses its write permission. Read and
        // execute stay, so kept.txt can still be read afterwards but no new file can be created
        // beside it.
        QFile kept(locked + QStringLiteral("/kept.txt"));
        if (kept.open(QIODevice::WriteOnly))
            kept.write("kept");
        kept.close();
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        folders.push_back({locked, "ids_savecause_permission"});
    }
    return folders;
}

// For each folder, three queued frames fail together and must lead to one question, which is
// answered with resume. One more tick then fails on its own, leads to the second question and ends
// the series. The file written beforehand must come through unchanged.
TEST_F(TimeLapseWindowTest, AFailedFramePausesTheSeriesWithOneQuestionAndTheUserResumesOrStops) {
    QTemporaryDir scratch;
    const std::vector<FailingFolder> folders = FailingFolders(scratch);
    if (folders.empty())
        GTEST_SKIP() << "root outside a mount namespace: no folder refuses a frame";
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    for (const FailingFolder& folder : folders) {
        SCOPED_TRACE(folder.path.toStdString());
        // Only the locked folder gets its kept.txt from this test; a mounted disk must already
        // hold one.
        const QByteArray keptBefore = ReadWhole(folder.path + QStringLiteral("/kept.txt"));
        ASSERT_FALSE(keptBefore.isEmpty()) << "the folder holds a file written before the series";
        SetTimeLapseSettingsSource([&](bool) {
            TimeLapseSettings s;
            s.folder = folder.path;
            s.intervalSeconds = 1;
            return std::optional(s);
        });
        std::vector<QString> questions;
        // Picked by the number of questions asked so far. A third question would run past the end
        // and make at() throw.
        std::vector<bool> answers = {true, false}; // resume once, then stop
        CameraTimeLapse::SetResumeQuestion([&](const QString& text) {
            questions.push_back(text);
            // The box's own event loop: the failures of frames queued behind this one arrive meanwhile.
            QCoreApplication::processEvents();
            const bool answer = answers.at(questions.size() - 1);
            return answer;
        });
        failures.clear();
        c->timeLapse().ToggleTimeLapse();
        ASSERT_TRUE(c->timeLapse().run().active);
        for (int shot = 0; shot < 3; ++shot)
            c->OnTimer(CameraTimer::TimeLapse); // three frames queued before the first failure is heard
        TheSaveQueue().WaitUntilWritten();
        ASSERT_TRUE(testsupport::WaitFor([&] { return !questions.empty(); }));
        // Delivers failures that are still waiting, so that a surplus question would be in the
        // list before it is counted.
        QCoreApplication::processEvents();
        ASSERT_EQ(questions.size(), 1u) << "one question for the frames that failed together";
        EXPECT_TRUE(questions[0].contains(QDir::toNativeSeparators(folder.path)))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(lngx_string(folder.cause))) << questions[0].toStdString();
        // The streamed front() is evaluated only if the check fails, and then the list has at
        // least one entry.
        EXPECT_TRUE(failures.empty()) << "no further boxes: " << failures.front().toStdString();
        EXPECT_TRUE(c->timeLapse().run().active) << "resumed";
        EXPECT_FALSE(c->timeLapse().run().paused);

        c->OnTimer(CameraTimer::TimeLapse);
        TheSaveQueue().WaitUntilWritten();
        ASSERT_TRUE(testsupport::WaitFor([&] { return questions.size() == 2; }));
        EXPECT_FALSE(c->timeLapse().run().active) << "stopped by the second answer";
        EXPECT_FALSE(c->TimerRunning(CameraTimer::TimeLapse));
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(ReadWhole(folder.path + QStringLiteral("/kept.txt")), keptBefore);
        // Without write permission on the locked folder QTemporaryDir could not delete kept.txt
        // when it cleans up.
        QFile::setPermissions(folder.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A failure belongs to the series when its path lies below the series folder at any depth.
// "/data/series-2" shares the leading characters but is another folder, so comparing bare text
// prefixes would be wrong; the dated subfolder does count.
TEST(TimeLapseTickTest, APausedSeriesTakesNoShotUntilResumed) {
    TimeLapseRun run;
    TimeLapseSettings s = LimitOf(5);
    s.folder = QStringLiteral("/data/series");
    run.Start(s);
    EXPECT_EQ(run.OnSaveFailed(QStringLiteral("/data/other/0001.tif")), TimeLapseFailure::NotOurs);
    EXPECT_EQ(run.OnSaveFailed(QStringLiteral("/data/series-2/0001.tif")), TimeLapseFailure::NotOurs);
    EXPECT_EQ(run.OnSaveFailed(QStringLiteral("/data/series/2026-12-14/0001.tif")), TimeLapseFailure::Paused);
    // The separate answer for a second failure lets the caller tell it from the first and ask the
    // user only once.
    EXPECT_EQ(run.OnSaveFailed(QStringLiteral("/data/series/0002.tif")), TimeLapseFailure::AlreadyPaused);
    TickScript script;
    EXPECT_EQ(RunTimeLapseTick(run, script.Shot()), TimeLapseTickResult::Paused);
    EXPECT_EQ(run.remaining, 5) << "a paused tick is not counted";
    EXPECT_TRUE(script.queued.empty());
    run.Resume();
    EXPECT_EQ(RunTimeLapseTick(run, script.Shot()), TimeLapseTickResult::Taken);
    run.Stop();
    // A frame queued before the stop may still fail afterwards, and must not pause a series that
    // has ended.
    EXPECT_EQ(run.OnSaveFailed(QStringLiteral("/data/series/0003.tif")), TimeLapseFailure::NotOurs);
}
