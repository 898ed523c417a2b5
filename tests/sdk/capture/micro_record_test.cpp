/*
 * Tests how a microscope recording is started, named and cancelled, on a simulated camera. The
 * settings block carries data both ways: a test sets the folder, prefix and rename flag, and the
 * start call writes back the chosen path and the flag. Prompts are installed for the library
 * rather than for one handle, and a test sets them before starting. RecordAFrame then waits for a
 * written frame and ends the file, so that the folder can be checked.
 */
#include "platform/camera_source_kind.h"
#include "sdk/capture/vcore_micro_record.h"
#include "support/camera_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The simulated microscope camera previewing through the library, with the prompts a test answers.
class MicroRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcore_init({});
        h = vcore_device(
            nullptr, nullptr,
            {QStringLiteral("sim:microscope"), QStringLiteral("m"), int(CameraSourceKind::UsbCamera)});
        ASSERT_NE(h, nullptr);
        ASSERT_GE(vcore_start(h, nullptr, 2125, 0, 0, 0, 0), 0);
        block.folder = dir.path().toStdString();
    }
    void TearDown() override {
        // Prompts may capture locals of the test body by reference, and those are gone by now, so
        // the prompts are removed before anything else.
        vcore_set_micro_record_prompts({});
        // SetUp may have stopped at a failed device open, which leaves no handle.
        if (h)
            vcore_stop(h);
        vcore_fini();
    }
    // Records until a frame is written, then finishes the file.
    void RecordAFrame() {
        QElapsedTimer t;
        t.start();
        // Qt events are handled in slices of up to 10 ms while waiting. After 20 seconds the wait
        // ends anyway, so a stalled camera cannot keep this loop running.
        while (vcore_capture_status(h).written < 1 && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        vcore_stop_capture(h);
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    CameraBench bench;
    QTemporaryDir dir;
    HVCORE h = nullptr;
    RecordSettings block;
};

TEST_F(MicroRecordTest, AQuickRecordingIsNamedAfterTheTimeWithoutAsking) {
    int asked = 0;
    // Both prompts count the call and answer no, so one that did appear would raise asked.
    vcore_set_micro_record_prompts(
        {[&](RecordSettings&) { return ++asked, false; }, [&](QString*, bool*) { return ++asked, false; }});
    block.prefix = QStringLiteral("a/b:");
    ASSERT_EQ(vcore_start_capture_micro(h, 1, &block), 0);
    RecordAFrame();
    EXPECT_EQ(asked, 0);
    const QStringList files = Files();
    ASSERT_EQ(files.size(), 1);
    // The prefix made safe, then yyyyMMddHHmmsszzz.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ab[0-9]{17}\\.ser$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    EXPECT_EQ(QString::fromStdString(block.path.filename().string()), files[0]);
}

TEST_F(MicroRecordTest, TheNamePromptNamesTheFileAndCanEndItsOwnOffer) {
    block.showRenameDialog = 1;
    vcore_set_micro_record_prompts({{}, [](QString* name, bool* showAgain) {
                                        *name = QStringLiteral("../slide");
                                        *showAgain = false;
                                        return true;
                                    }});
    ASSERT_EQ(vcore_start_capture_micro(h, 1, &block), 0);
    RecordAFrame();
    EXPECT_EQ(block.showRenameDialog, 0);
    // The name stays inside the folder and visible; a name taken gets the next number.
    block.showRenameDialog = 1;
    // The first prompt cleared the flag, so it had to be set again for the same name to be given a
    // second time.
    ASSERT_EQ(vcore_start_capture_micro(h, 1, &block), 0);
    RecordAFrame();
    // The list is sorted by name, and '(' comes before '.'.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("slide(1).ser"), QStringLiteral("slide.ser")}));
}

TEST_F(MicroRecordTest, TheSettingsPromptComesFirstUnlessQuickAndItsCancelStartsNothing) {
    block.showRenameDialog = 1;
    int names = 0;
    vcore_set_micro_record_prompts({[](RecordSettings& s) {
                                        s.container = 1;
                                        return true;
                                    },
                                    [&](QString*, bool*) { return ++names, true; }});
    ASSERT_EQ(vcore_start_capture_micro(h, 0, &block), 0);
    RecordAFrame();
    EXPECT_EQ(names, 1);
    ASSERT_EQ(Files().size(), 1);
    EXPECT_TRUE(Files()[0].endsWith(QStringLiteral(".avi")));

    vcore_set_micro_record_prompts({[](RecordSettings&) { return false; }, {}});
    EXPECT_EQ(vcore_start_capture_micro(h, 0, &block), kVcoreRecordCancelled);
    // The cancelled start clears the path that the .avi recording left in the block.
    EXPECT_TRUE(block.path.empty());
    EXPECT_FALSE(vcore_fcapturing(h));
    EXPECT_EQ(vcore_start_capture_micro(h, 1, nullptr), -1);
}

} // namespace
