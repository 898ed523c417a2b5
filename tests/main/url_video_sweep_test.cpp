// Temporary copies of web videos left behind by killed runs go at the next start, through the
// program's own start-up; a copy another running instance holds, a folder being made and folders
// of other programs stay.

#include "support/main_app_fixture.h"

#include "files/network/url_video_copy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/time.h>

namespace {

class UrlVideoSweepTest : public MainAppFixture {
protected:
    UrlVideoSweepTest() : MainAppFixture("ScopeUrlVideoSweepTest", false) {}
    void SetUp() override {
        MainAppFixture::SetUp();
        savedTemp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", root_.path().toUtf8()); // this test's own temporary folder
    }
    void TearDown() override {
        MainAppFixture::TearDown();
        qputenv("TMPDIR", savedTemp_);
    }
    QString Made(const char* name) {
        const QString folder = root_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile video(QDir(folder).filePath(QStringLiteral("clip.mp4")));
        EXPECT_TRUE(video.open(QIODevice::WriteOnly));
        video.write("not really a video");
        return folder;
    }
    static void Age(const QString& path, int seconds) {
        timeval now{};
        gettimeofday(&now, nullptr);
        const timeval then[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
        ASSERT_EQ(utimes(QFile::encodeName(path).constData(), then), 0);
    }

    QTemporaryDir root_;
    QByteArray savedTemp_;
};

TEST_F(UrlVideoSweepTest, StartUpSweepsOnlyCopiesNoRunningInstanceHolds) {
    // A killed run: its lock names a process that has ended.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted(-1));
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(-1));
    const QString killed = Made("scope-url-video-Ab12Cd");
    {
        QFile lock(QDir(killed).filePath(QStringLiteral("owner.lock")));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + "\nscope\n\n");
    }
    // Another instance, running: it holds its copy.
    const UrlVideoCopyFolder running(root_.path());
    ASSERT_TRUE(running.valid());
    const QString held = QFileInfo(running.filePath(QStringLiteral("x"))).absolutePath();
    // One being made this moment (no lock yet), one whose maker died before its lock, long ago.
    const QString beingMade = Made("scope-url-video-Ef34Gh");
    const QString leftLongAgo = Made("scope-url-video-Ij56Kl");
    Age(leftLongAgo, 2 * 3600);
    const QString foreign = Made("other-program-Mn78Op");

    ASSERT_TRUE(StartApplication());
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(leftLongAgo));
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(beingMade));
    EXPECT_TRUE(QFileInfo::exists(QDir(foreign).filePath(QStringLiteral("clip.mp4"))));
}

} // namespace
