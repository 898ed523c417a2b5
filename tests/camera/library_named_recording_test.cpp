/*
 * Starts and stops recordings through the record command of a live camera and checks the prompts
 * asked, the files left in the folder, the profile key and the reported failures. The fixture
 * points the shared capture naming at a temporary folder and scripts the prompts, so a test sets
 * the flags, gives its answers and sends ID_RECORD once to start and once more to stop. Between
 * the two it waits until frames are written. The rename flag is held in the record settings and in
 * the profile, and the tests follow when a changed answer passes from one to the other.
 */
#include "camera/library_named_recording.h"
#include "platform/activity_flags.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/live_camera_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::WaitFor;

// Recording outside the astronomy mode into a temporary record folder, with prompts a test answers.
class LibraryNamedRecordingTest : public LiveCameraFixture {
protected:
    // The base fixture is set up first. The folder and subfolder choice are saved because they are
    // shared by the process, and recordSubdir 0 puts the files directly in the folder, where
    // Files() looks.
    void SetUp() override {
        LiveCameraFixture::SetUp();
        CaptureNaming& n = TheCaptureNaming();
        savedFolder_ = n.recordFolder;
        savedSubdir_ = n.recordSubdir;
        n.recordFolder = dir_.path();
        n.recordSubdir = 0;
        TheRecordSettings() = RecordSettings{};
        TheRecordSettings().quickRecord = 1;
    }
    // The prompts capture this fixture and must go before it does. The key is removed because
    // ShowRenameWritten tests for its presence, so one left behind would upset the next test.
    void TearDown() override {
        vcore_set_micro_record_prompts({});
        TheRecordSettings() = RecordSettings{};
        TheCaptureNaming().recordFolder = savedFolder_;
        TheCaptureNaming().recordSubdir = savedSubdir_;
        AppProfile().RemoveKey(QStringLiteral("Record"), QStringLiteral("ShowRenameDlg"));
        LiveCameraFixture::TearDown();
    }
    // The name prompt answers with this name and box; false: Cancel.
    void AnswerName(const QString& answer, bool showAgain, bool accept = true) {
        MicroRecordPrompts prompts;
        // The prompt runs long after AnswerName has returned, so the answers are captured by
        // value. Name and box are filled in even for a Cancel, which lets a test show that they
        // are ignored then.
        prompts.askName = [=, this](QString* name, bool* again) {
            ++namePrompts;
            *name = answer;
            *again = showAgain;
            return accept;
        };
        // The settings prompt is answered with Cancel throughout, so a recording that is not quick
        // ends here.
        prompts.askSettings = [this](RecordSettings&) {
            ++settingsPrompts;
            return false;
        };
        vcore_set_micro_record_prompts(prompts);
    }
    // Asks whether the key exists and not what it holds, since a value equal to the default would
    // look the same as one that was not written.
    bool ShowRenameWritten() const {
        return AppProfile().HasKey(QStringLiteral("Record"), QStringLiteral("ShowRenameDlg"));
    }
    // Lists the top level only, sorted by name as QDir does by default.
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files); }

    QTemporaryDir dir_;
    int namePrompts = 0, settingsPrompts = 0;

private:
    QString savedFolder_;
    int savedSubdir_ = 0;
};

TEST_F(LibraryNamedRecordingTest, ARenameBoxTickedOffIsWrittenBackOnceTheRecordingRuns) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    TheRecordSettings().showRenameDialog = 1;
    AnswerName(QStringLiteral("slide 4"), false);
    RunCommand(cmd::ID_RECORD);
    EXPECT_TRUE(c->liveSession().Recording());
    EXPECT_TRUE(main->activity() & ActivityRecording);
    EXPECT_EQ(namePrompts, 1);
    EXPECT_EQ(settingsPrompts, 0); // a quick recording asks no settings
    EXPECT_EQ(TheRecordSettings().showRenameDialog, 0);
    // The key must be there before its value means anything, as a missing one would be read as the
    // default.
    ASSERT_TRUE(ShowRenameWritten());
    EXPECT_FALSE(settings::Get(AppProfile(), settings::kRecordShowRename));
    EXPECT_FALSE(TheCaptureNaming().recordShowRename);
    // Frames are written while the test goes on, so it waits for two before stopping.
    ASSERT_TRUE(WaitFor([&] { return vcore_capture_status(c->session().capture).written >= 2; }));
    RunCommand(cmd::ID_RECORD);
    EXPECT_FALSE(c->liveSession().Recording());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("slide 4.ser")});
    EXPECT_TRUE(failures.empty());

    // The next recording asks nothing and is named after the time.
    RunCommand(cmd::ID_RECORD);
    EXPECT_EQ(namePrompts, 1);
    ASSERT_TRUE(WaitFor([&] { return vcore_capture_status(c->session().capture).written >= 1; }));
    RunCommand(cmd::ID_RECORD);
    // The second name depends on the clock, so only the number of files is checked. The prompt
    // count stayed at 1 because the box was ticked off.
    EXPECT_EQ(Files().size(), 2);
}

// The box goes in as 1 and comes back as 1. Without a change there is nothing to store, though the
// name given is still used for the file.
TEST_F(LibraryNamedRecordingTest, AnUnchangedRenameByteIsNotWritten) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    TheRecordSettings().showRenameDialog = 1;
    AnswerName(QStringLiteral("kept"), true);
    RunCommand(cmd::ID_RECORD);
    EXPECT_TRUE(c->liveSession().Recording());
    EXPECT_EQ(TheRecordSettings().showRenameDialog, 1);
    EXPECT_FALSE(ShowRenameWritten());
    ASSERT_TRUE(WaitFor([&] { return vcore_capture_status(c->session().capture).written >= 1; }));
    RunCommand(cmd::ID_RECORD);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("kept.ser")});
}

TEST_F(LibraryNamedRecordingTest, AStartThatFailsLeavesTheProfileAlone) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    // A file where the folder should be: the library cannot make the recording.
    const QString blocked = QDir(dir_.path()).filePath(QStringLiteral("blocked"));
    // One byte is enough: a path that is a file cannot also serve as a folder.
    testsupport::WriteFileBytes(blocked.toStdString(), {1});
    TheCaptureNaming().recordFolder = blocked;
    TheRecordSettings().showRenameDialog = 1;
    AnswerName(QStringLiteral("never"), false);
    RunCommand(cmd::ID_RECORD);
    EXPECT_FALSE(c->liveSession().Recording());
    EXPECT_FALSE(main->activity() & ActivityRecording);
    // The answer ticked the box off, yet the profile keeps its state because the change is stored
    // only after a successful start. The failure is reported exactly once.
    EXPECT_FALSE(ShowRenameWritten());
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(LibraryNamedRecordingTest, CancelledPromptsStartNothingAndReportNothing) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    TheRecordSettings().showRenameDialog = 1;
    // The last argument makes the name prompt return false, although it also hands over a name and
    // an unticked box.
    AnswerName(QStringLiteral("none"), false, false);
    RunCommand(cmd::ID_RECORD);
    EXPECT_EQ(namePrompts, 1);
    // Not quick: the settings prompt comes first, and its Cancel ends it there.
    TheRecordSettings().quickRecord = 0;
    RunCommand(cmd::ID_RECORD);
    EXPECT_EQ(settingsPrompts, 1);
    // The count is still the 1 from the first attempt, so the name was not asked for after the
    // settings were cancelled.
    EXPECT_EQ(namePrompts, 1);
    EXPECT_FALSE(c->liveSession().Recording());
    EXPECT_FALSE(ShowRenameWritten());
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(Files().isEmpty());
}

// Needs no camera, so it is a plain test on the profile and has to clear up its own keys.
TEST(RecordSettingsFlags, QuickRecordIsReadOutsideTheAstronomyModeOnly) {
    Profile& p = AppProfile();
    settings::Put(p, settings::kRecordShowRename, true);
    settings::Put(p, settings::kQuickRecord, true);
    for (const bool astronomy : {false, true}) {
        // A new block each round, so the quick flag read in the first round cannot pass for a
        // result of the second. With both keys true, quickRecord is 1 and then 0, while
        // showRenameDialog is 1 both times.
        RecordSettings block;
        LoadRecordSettingsFlags(block, p, astronomy);
        EXPECT_EQ(block.showRenameDialog, 1);
        EXPECT_EQ(block.quickRecord, astronomy ? 0 : 1);
    }
    p.RemoveKey(QStringLiteral("Record"), QStringLiteral("ShowRenameDlg"));
    p.RemoveKey(QStringLiteral("Record"), QStringLiteral("QuickRecord"));
}

} // namespace
