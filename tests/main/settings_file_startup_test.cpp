// Settings files that mending cannot help, met through the program's own start-up: one far too
// large, a folder where the file should be, and one that cannot be written. The user is told once,
// and the program runs on (on its defaults where nothing could be read).

#include "support/main_app_fixture.h"

#include "platform/profile.h"
#include "sdk/lngx/lngx.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {

// Reads and closes every message box shown while the event loop runs, as a user would.
class BoxReader {
public:
    BoxReader() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->accept();
            }
        });
        timer_.start();
    }
    std::vector<QString> texts;

private:
    QTimer timer_;
};

class SettingsFileStartupTest : public MainAppFixture {
protected:
    SettingsFileStartupTest() : MainAppFixture("ScopeSettingsFileStartupTest", false) {}

    void SetUp() override {
        MainAppFixture::SetUp();
        SetAppProfile(nullptr); // the file is made below, before start-up opens it
    }
    void TearDown() override {
        MainAppFixture::TearDown();
        SetAppProfile(nullptr);
        if (QFileInfo(path_).isDir())
            QDir(path_).removeRecursively();
        QFile::remove(path_);
        QFile::remove(path_ + QStringLiteral(".bad"));
    }
    // Starts, reads what start-up told, runs a while, exits: every box shown on the way.
    std::vector<QString> StartAndExit() {
        BoxReader reader;
        EXPECT_TRUE(StartApplication());
        testsupport::WaitFor([&] { return !reader.texts.empty(); });
        // Still running: a setting changes as the program would change it.
        AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("CtrlZoom"), 0);
        Exit();
        testsupport::Pump();
        return reader.texts;
    }
    QString path_ =
        Profile::DefaultPath(QStringLiteral("ScopeTests"), QStringLiteral("ScopeSettingsFileStartupTest"));
};

TEST_F(SettingsFileStartupTest, DISABLED_AFileFarTooLargeIsSetAsideUnreadAndToldOnce) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    {
        QFile big(path_);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("[Settings]\nUIStyle=7\n");
        ASSERT_TRUE(big.resize(qint64(65) << 20)); // sparse: no disk is filled
    }
    const std::vector<QString> told = StartAndExit();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], lngx_string("ids_settingstoolarge").arg(path_ + QStringLiteral(".bad")));
    EXPECT_EQ(QFileInfo(path_ + QStringLiteral(".bad")).size(), qint64(65) << 20) << "kept as it was";
    // The program ran on its defaults and saved them anew.
    Profile saved(path_);
    EXPECT_EQ(saved.FileCheck().problem, SettingsFileProblem::None);
    EXPECT_EQ(saved.GetInt(QStringLiteral("Settings"), QStringLiteral("UIStyle"), -1), 0);
    EXPECT_EQ(saved.GetInt(QStringLiteral("Settings"), QStringLiteral("CtrlZoom"), -1), 0);
}

TEST_F(SettingsFileStartupTest, AFolderWhereTheFileShouldBeIsToldOnceAndTheDefaultsServe) {
    ASSERT_TRUE(QDir().mkpath(path_));
    const std::vector<QString> told = StartAndExit();
    ASSERT_EQ(told.size(), 1u) << "told at start-up, not again at exit";
    EXPECT_EQ(told[0], lngx_string("ids_settingsunusable").arg(path_));
    EXPECT_TRUE(QFileInfo(path_).isDir()) << "left as it is";
    EXPECT_TRUE(QDir(path_).isEmpty()) << "nothing written into it";
}

TEST_F(SettingsFileStartupTest, AFileThatCannotBeWrittenIsToldOnceAndStillRead) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\nCtrlZoom=1\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (geteuid() == 0)
        GTEST_SKIP() << "the super-user writes read-only files";
    const std::vector<QString> told = StartAndExit();
    ASSERT_EQ(told.size(), 1u) << "told at start-up, not again at exit";
    EXPECT_EQ(told[0], lngx_string("ids_settingsreadonly").arg(path_));
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Settings]\nCtrlZoom=1\n"));
}

} // namespace
