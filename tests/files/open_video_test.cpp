/*
 * Drives the opening of videos through a real main window: most tests run the command or post a
 * message, then wait until a child window or a warning shows the outcome. The fixture replaces the
 * file dialog and the warning box with lambdas over its own fields, and gives the host factories
 * that make a real playback frame for files and a recording stub for live streams. The host and
 * the dialog hooks are shared by the whole process, so what SetUp installs there has to be
 * withdrawn in TearDown, after the main window is gone.
 */
#include "camera/capture_live_source.h"
#include "files/ui/open_video.h"
#include "files/ui/video_address.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "platform/messages.h"
#include "sdk/capture/vcore.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"
#include "view/ui/playback_frame.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QUrl>

#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::WaitFor;

// A live camera window as the camera subsystem will make it: records the request it is sent.
class StreamWindow : public QMdiSubWindow {
public:
    // Static because the factory makes the window inside the main window and a test holds no
    // pointer to it. SetUp empties the list, so a test sees only its own messages.
    static inline std::vector<std::pair<int, std::intptr_t>> received;
    static inline QString text;
    bool event(QEvent* e) override {
        // Ordinary events must still reach the base class, or the window could not show, resize or
        // close. This test also makes the cast below valid.
        if (e->type() != ScopeMessageEvent::EventType())
            return QMdiSubWindow::event(e);
        auto* m = static_cast<ScopeMessageEvent*>(e);
        received.emplace_back(m->message(), m->lParam());
        // A message without a string payload leaves the text as it was, so the order in which
        // other messages arrive does not disturb the address.
        if (auto t = m->takePayload<QString>())
            text = *t;
        return true;
    }
};

// Open Video, Open URL and their messages, as the files module registers them.
class OpenVideoParts final : public Module {
public:
    void Start(ModuleHost& host) override { RegisterOpenVideo(host); }
};

// Starts the module and a main window for each test. The lambdas capture this, so they must be
// gone before the fixture is.
class OpenVideoTest : public ::testing::Test {
protected:
    OpenVideoParts parts;
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> main;
    std::vector<QString> warnings;
    int dialogRuns = 0;
    QString chosen;
    // The host is given only a pointer to this, which is why TearDown offers nullptr before the
    // member dies.
    CaptureVideoFiles videoFiles; // what the camera module offers the running program

    void SetUp() override {
        // The tests compare whole English sentences, so the texts have to be loaded before
        // anything builds a warning or a filter.
        lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
        TheMainHost().Offer<VideoFileSources>(&videoFiles);
        TheMainHost().SetChildFrameFactory(ChildFrameClass::PlaybackFrame, [](int resourceId) {
            // The resource id is passed through to the frame; the playback test reads it back as
            // 119.
            return std::unique_ptr<QMdiSubWindow>(CreateImageFrame(FrameKind::Playback, resourceId));
        });
        TheMainHost().SetChildFrameFactory(ChildFrameClass::VideoFrame, [](int) {
            auto w = std::make_unique<StreamWindow>();
            w->setWidget(new QWidget);
            // The explicit base pointer fixes the lambda's deduced return type; returning w itself
            // would give a pointer to StreamWindow.
            return std::unique_ptr<QMdiSubWindow>(std::move(w));
        });
        StreamWindow::received.clear();
        // Counting the runs lets a test prove that the dialog was not asked; an empty chosen plays
        // the part of Cancel.
        TheOpenVideoDialogs().chooseFile = [this](QWidget*, const QString&) {
            ++dialogRuns;
            return chosen;
        };
        TheOpenVideoDialogs().warn = [this](const QString& text) { warnings.push_back(text); };
        TheMainHost().StartModule(parts);
        main = std::make_unique<CMainFrame>(false);
        ASSERT_TRUE(main->Create());
        SetMainFrame(main.get());
        main->show();
    }
    void TearDown() override {
        // The global pointer is cleared first, so that nothing reaches the main window through it
        // during or after its destruction.
        SetMainFrame(nullptr);
        main.reset();
        // Events still queued are delivered while the module and the hooks exist; handled later,
        // they could call lambdas whose fixture is gone.
        QCoreApplication::sendPostedEvents();
        TheMainHost().StopModule(parts);
        TheOpenVideoDialogs() = {};
        TheMainHost().Offer<VideoFileSources>(nullptr);
    }
    // Writes one second of video: ten grey pictures at 10 per second, with levels 0, 20 and so on
    // up to 180. The writer's destructor finishes the file as the function returns, so the caller
    // gets a complete clip.
    QString Clip() {
        const QString path = dir.filePath(QStringLiteral("clip.avi"));
        cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                               cv::Size(64, 48));
        for (int k = 0; k < 10; ++k)
            writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(20 * k)));
        return path;
    }
    // The tests pass lParam 0 with a path from the file system and 1 with text given as an
    // address. The message is only queued here, so a caller must wait before it checks the result.
    void PostOpenVideo(const QString& text, int lParam = 0) {
        PostScopeMessage(main.get(), MSG_OPEN_VIDEO, 0, lParam, MakePayload(std::make_unique<QString>(text)));
    }
};

TEST_F(OpenVideoTest, FilterListsTheVideoPatternsInTheirOrder) {
    const QString patterns =
        QStringLiteral("*.wmv;*.asf;*.avi;*.mp4;*.m4v;*.3gp;*.3g2;*.3gp2;*.3gpp;*.mov;*.mkv;"
                       "*.flv;*.rm;*.rmvb;*.264;*.h264;*.265;*.h265");
    // Names and patterns alternate between bars and a double bar ends the list. Passing true puts
    // *.ser in front of the same patterns.
    EXPECT_EQ(OpenVideoFilter(false), QStringLiteral("Video files|%1|All files (*.*)|*.*||").arg(patterns));
    EXPECT_TRUE(OpenVideoFilter(true).startsWith(QStringLiteral("Video files|*.ser;*.wmv;")));
    // The Qt form separates patterns with spaces and entries with two semicolons, and *.* becomes
    // a plain *.
    EXPECT_EQ(FileDialogFilter(OpenVideoFilter(false)),
              QStringLiteral("Video files (%1);;All files (*)").arg(QString(patterns).replace(u';', u' ')));
}

TEST_F(OpenVideoTest, FailureCodesChooseTheirTexts) {
    // Three different codes share the format text. The last two rows show that a general failure,
    // and even 0, get the general sentence instead of an empty one.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x80040216u, "File not found."},
        {0x8004022Fu, "The video file format is not supported."},
        {0x80040240u, "The video file format is not supported."},
        {0x80040265u, "The video file format is not supported."},
        {0x80004005u, "The video cannot be started."},
        {0u, "The video cannot be started."},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(VideoStartFailureText(code, QStringLiteral("a.avi")),
                  QStringLiteral("%1\na.avi").arg(QString::fromLatin1(text)))
            << std::hex << code;
}

TEST_F(OpenVideoTest, AStreamThatSentNoPictureSaysWhatCameInsteadOfNothingAnswered) {
    // A camera window tells the main window its source's name and what the stream sent; a sender
    // that gives the name alone is still heard.
    const QString detail = QStringLiteral("MPEG-TS (MPEG-2 Transport Stream), H.264");
    // Going through int32 makes the code negative before it is widened, so a 64-bit lParam is
    // sign-extended; its low 32 bits are still 0x80040256.
    PostScopeMessage(main.get(), MSG_VIDEO_START_FAILED, 0, std::intptr_t(std::int32_t(0x80040256u)),
                     MakePayload(std::make_unique<VideoStartFailure>(
                         VideoStartFailure{QStringLiteral("udp://127.0.0.1:5000"), detail})));
    ASSERT_TRUE(WaitFor([&] { return !warnings.empty(); }));
    EXPECT_EQ(warnings.front(),
              QStringLiteral("The stream answered, but no picture could be decoded from it in "
                             "time. Received: %1.\nudp://127.0.0.1:5000")
                  .arg(detail));
    // Without this the next wait would be satisfied at once by the first warning.
    warnings.clear();
    // The payload here is a bare QString, not a VideoStartFailure, and the code differs too, so
    // the text has no received part to report.
    PostScopeMessage(main.get(), MSG_VIDEO_START_FAILED, 0, std::intptr_t(std::int32_t(0x800705B4u)),
                     MakePayload(std::make_unique<QString>(QStringLiteral("rtsp://127.0.0.1:1/a"))));
    ASSERT_TRUE(WaitFor([&] { return !warnings.empty(); }));
    EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("Nothing answered")))
        << warnings.front().toStdString();
    EXPECT_TRUE(warnings.front().endsWith(QStringLiteral("\nrtsp://127.0.0.1:1/a")));
}

TEST_F(OpenVideoTest, OpenVideoPlaysTheChosenFileAndRefusesASecondWindow) {
    chosen = Clip();
    EXPECT_TRUE(CanOpenVideo(TheMainHost()));
    main->RunCommand(kOpenVideoCommand);
    ASSERT_TRUE(WaitFor([&] { return main->currentVideoFrame() != nullptr; }));
    auto* playback = qobject_cast<CPlaybackFrame*>(main->currentVideoFrame());
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(main->FrameClassOf(playback), ChildFrameClass::PlaybackFrame);
    EXPECT_EQ(playback->ResourceId(), 119);
    // The window exists before its capture handle does, so the handle is awaited separately. The
    // assertion stops the test before a null handle is used for counting.
    ASSERT_TRUE(WaitFor([&] { return playback->CaptureHandle() != nullptr; }));
    EXPECT_TRUE(WaitFor([&] { return vcore_frame_count(playback->CaptureHandle()) >= 1; }));
    EXPECT_TRUE(playback->windowTitle().endsWith(QStringLiteral("[clip.avi]")));

    // While the window exists: the command is off and a request for another video is dropped.
    EXPECT_FALSE(CanOpenVideo(TheMainHost()));
    main->RunCommand(kOpenVideoCommand);
    EXPECT_EQ(dialogRuns, 1);
    PostOpenVideo(chosen);
    // The condition never holds, so this just lets 100 ms pass: a window that must not appear
    // gives nothing to wait for.
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);

    // Closing it forgets it; Open Video is offered again.
    playback->close();
    ASSERT_TRUE(WaitFor([&] { return main->currentVideoFrame() == nullptr; }));
    EXPECT_TRUE(CanOpenVideo(TheMainHost()));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(OpenVideoTest, AFileThatCannotStartClosesItsWindowAndSaysWhy) {
    QFile junk(dir.filePath(QStringLiteral("junk.avi")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists and is not empty but has no video header, so it fails on its format and not
    // on being missing.
    junk.write(QByteArray(3000, 'x'));
    junk.close();
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("gone.avi")), QStringLiteral("File not found.\ngone.avi")},
        {junk.fileName(), QStringLiteral("The video file format is not supported.\njunk.avi")},
    };
    // Both expected texts name the file without its folder, although the full path was posted.
    for (const auto& [path, text] : cases) {
        warnings.clear();
        PostOpenVideo(path);
        ASSERT_TRUE(WaitFor([&] { return !warnings.empty(); })) << path.toStdString();
        EXPECT_EQ(warnings.front(), text);
        // The warning may come before the window has gone, so the closing is awaited and not
        // checked at once.
        EXPECT_TRUE(WaitFor([&] { return main->currentVideoFrame() == nullptr; }));
        EXPECT_TRUE(WaitFor([&] { return main->mdiArea()->subWindowList().isEmpty(); }));
    }
}

TEST_F(OpenVideoTest, AForeignAddressIsRefusedWithoutAWindow) {
    // In turn: a scheme that is not taken, a file address on another host, a bare name without a
    // folder, and a stream address without a host.
    for (const char* address :
         {"ftp://127.0.0.1:1/clip.avi", "file://otherhost/clip.avi", "clip.avi", "rtsp:///stream"}) {
        warnings.clear();
        PostOpenVideo(QString::fromLatin1(address), 1);
        ASSERT_TRUE(WaitFor([&] { return !warnings.empty(); })) << address;
        EXPECT_TRUE(warnings.front().contains(QString::fromLatin1(address)))
            << warnings.front().toStdString();
        EXPECT_TRUE(warnings.front().contains(QStringLiteral("not supported")))
            << warnings.front().toStdString();
        EXPECT_EQ(main->currentVideoFrame(), nullptr) << "Open Video and the cameras stay free";
        EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
        EXPECT_TRUE(StreamWindow::received.empty());
    }
    EXPECT_TRUE(CanOpenVideo(TheMainHost()));
}

TEST_F(OpenVideoTest, ALiveStreamGoesToANewLiveVideoWindow) {
    // Letter case matters neither in the scheme nor in the extension. A web address counts as live
    // unless its path ends in a video file's extension: b.mkv?x=1 is a file because the query is
    // left out, while live.m3u8 is a stream.
    const struct {
        const char* address;
        bool live;
    } cases[] = {{"rtsp://127.0.0.1:1/stream", true},
                 {"RTSP://127.0.0.1:1/stream", true},
                 {"rtp://127.0.0.1:5004", true},
                 {"udp://127.0.0.1:1234", true},
                 {"http://127.0.0.1:1/live.m3u8", true},
                 {"https://example.org/live", true},
                 {"http://127.0.0.1:1/clip.MP4", false},
                 {"https://example.org/a/b.mkv?x=1", false},
                 {"/tmp/clip.avi", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsLiveStreamAddress(QString::fromLatin1(c.address)), c.live) << c.address;

    PostOpenVideo(QStringLiteral("rtsp://127.0.0.1:1/stream"), 1);
    ASSERT_TRUE(WaitFor([&] { return main->currentVideoFrame() != nullptr; }));
    EXPECT_EQ(main->FrameClassOf(main->currentVideoFrame()), ChildFrameClass::VideoFrame);
    // The window hears of its own creation first; the address follows.
    const auto openMessage = std::make_pair(int(msg::MSG_OPEN_FILE_OR_URL), std::intptr_t(1));
    ASSERT_TRUE(WaitFor([&] {
        return std::ranges::find(StreamWindow::received, openMessage) != StreamWindow::received.end();
    }));
    EXPECT_EQ(StreamWindow::text, QStringLiteral("rtsp://127.0.0.1:1/stream"));
    // A live window occupies the same place as a playback window, so it too turns the command off.
    EXPECT_FALSE(CanOpenVideo(TheMainHost()));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(OpenVideoTest, TheAddressOfALocalVideoFilePlaysIt) {
    const QString clip = Clip();
    // The same clip is given once as a file URL and once as a plain path; both must end as the
    // same local path in the frame.
    for (const QString& address : {QUrl::fromLocalFile(clip).toString(), clip}) {
        PostOpenVideo(address, 1);
        ASSERT_TRUE(WaitFor([&] { return main->currentVideoFrame() != nullptr; })) << address.toStdString();
        auto* playback = qobject_cast<CPlaybackFrame*>(main->currentVideoFrame());
        ASSERT_NE(playback, nullptr);
        ASSERT_TRUE(WaitFor([&] { return playback->CaptureHandle() != nullptr; }));
        EXPECT_TRUE(WaitFor([&] { return vcore_frame_count(playback->CaptureHandle()) >= 1; }));
        EXPECT_TRUE(playback->windowTitle().endsWith(QStringLiteral("[clip.avi]")));
        EXPECT_EQ(playback->VideoFilePath(), clip);
        playback->close();
        // The next round depends on this: while the first window exists, a request for another
        // video is dropped.
        ASSERT_TRUE(WaitFor([&] { return main->currentVideoFrame() == nullptr; }));
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(OpenVideoTest, CancelOpensNothing) {
    chosen.clear();
    main->RunCommand(kOpenVideoCommand);
    // Gives a wrongly opened window 50 ms to appear before its absence is checked.
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_EQ(main->currentVideoFrame(), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

} // namespace
