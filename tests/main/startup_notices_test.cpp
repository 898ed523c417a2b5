// What the user is told about a mended settings file, data files set aside as damaged, and settings
// that could not be saved.

#include "main/startup_notices.h"
#include "mainframe/main_host.h"
#include "measure/model/damaged_file_notice.h"
#include "measure/model/user_files.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Reads and closes every box shown while the loop runs, as a user would.
class BoxReader {
public:
    // The timer also fires inside a modal box's own event loop, so a box that blocks its caller is
    // still read and closed.
    BoxReader() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The cast gives null when no modal widget is up or it is another kind of window, so
            // such a tick does nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->accept();
            }
        });
        timer_.start();
    }
    std::vector<QString> texts;

private:
    // Declared after texts and so destroyed first: the connection ends with its sender, and no
    // tick can reach a list that is gone.
    QTimer timer_;
};

class StartupNotices : public ::testing::Test {
protected:
    void SetUp() override {
        lngx_load_text_for_testing(QStringLiteral("ids_settingsdamaged = settings damaged, kept as %1\n"
                                                  "ids_datafiledamaged = data damaged, kept as %1\n"
                                                  "ids_settingsnotsaved = not saved to %1\n"));
        // The result is dropped on purpose: notices left by earlier tests in this process would
        // otherwise add to the box counted here.
        TakeDamagedFileNotices();
        TheMainHost().Offer<DamagedFileNotice>(
            nullptr); // an earlier start-up in this process offered its own
    }
    // Runs before dir_ is destroyed, so the profile is let go while its folder still exists.
    void TearDown() override {
        TheMainHost().Offer<DamagedFileNotice>(nullptr);
        SetAppProfile(nullptr);
    }
    QTemporaryDir dir_;
};

TEST_F(StartupNotices, MendedSettingsAndDamagedDataFilesAreToldOnceInOneBox) {
    const QString settings = dir_.filePath(QStringLiteral("s.conf"));
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The quote opened before M31 is never closed, which is the damage to mend. The enclosing
        // block closes the file, so the profile reads it complete.
        f.write("[Settings]\nTarget=\"M31\nUIStyle=3\n");
    }
    SetAppProfile(std::make_unique<Profile>(settings));
    const QString data = dir_.filePath(QStringLiteral("units.dat"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(data).open(QIODevice::WriteOnly);
    KeepDamagedFileAside(data);

    QWidget window;
    // Must be running before the notices are shown, as nothing else closes the box.
    BoxReader reader;
    ShowStartupNotices(&window);
    testsupport::WaitFor([&] { return !reader.texts.empty(); }, 5000);
    ASSERT_EQ(reader.texts.size(), 1u);
    EXPECT_TRUE(reader.texts[0].contains(QStringLiteral("settings damaged, kept as ") + settings + ".bad"));
    EXPECT_TRUE(reader.texts[0].contains(QStringLiteral("data damaged, kept as ") + data + ".bad"));
    EXPECT_TRUE(TakeDamagedFileNotices().empty());

    // Later damage is told as it happens, once.
    const QString later = dir_.filePath(QStringLiteral("lists.dat"));
    QFile(later).open(QIODevice::WriteOnly);
    // ShowStartupNotices is not called again, so this box has to come from what the first call set
    // up.
    KeepDamagedFileAside(later);
    testsupport::WaitFor([&] { return reader.texts.size() >= 2; }, 5000);
    ASSERT_EQ(reader.texts.size(), 2u);
    EXPECT_EQ(reader.texts[1], QStringLiteral("data damaged, kept as ") + later + ".bad");
    EXPECT_TRUE(TakeDamagedFileNotices().empty());
}

TEST_F(StartupNotices, SoundFilesShowNothing) {
    // No such file exists in the fresh folder: a missing settings file counts as sound.
    SetAppProfile(std::make_unique<Profile>(dir_.filePath(QStringLiteral("s.conf"))));
    QWidget window;
    BoxReader reader;
    ShowStartupNotices(&window);
    // The condition never holds, so the wait runs out and gives the reader time for several ticks.
    testsupport::WaitFor([] { return false; }, 100);
    EXPECT_TRUE(reader.texts.empty());
}

TEST_F(StartupNotices, SettingsThatCannotBeSavedAreTold) {
    // Sound at start-up; by the exit a folder stands where the file should be.
    const QString settings = dir_.filePath(QStringLiteral("s.conf"));
    SetAppProfile(std::make_unique<Profile>(settings));
    ASSERT_EQ(AppProfile().FileCheck().problem, SettingsFileProblem::None);
    // A file left at this path would make mkpath fail.
    QFile::remove(settings);
    ASSERT_TRUE(QDir().mkpath(settings));
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("UIStyle"), 3);
    BoxReader reader;
    // Queued, so that the save runs inside the event loop of WaitFor.
    QTimer::singleShot(0, [] { SaveSettingsOrTell(); });
    testsupport::WaitFor([&] { return !reader.texts.empty(); });
    ASSERT_EQ(reader.texts.size(), 1u);
    EXPECT_EQ(reader.texts[0], QStringLiteral("not saved to ") + settings);
}

} // namespace
