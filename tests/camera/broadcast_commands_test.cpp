/*
 * Runs the broadcast and stream commands through the main window against peers on the loopback
 * address. The fixture replaces the broadcast dialogs by hooks: a question is logged in asked and
 * replied to with answer, and warnings are collected instead of shown. Sending is tested with the
 * camera window as server, receiving with a second capture session or an ffmpeg process as the
 * source. Opening a stream finishes after the command returns, so the tests wait for a state with
 * WaitFor and then check session, geometry, window title and Camera pane.
 */
#include "camera/ui/camera_pane_state.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/side_bar_group.h"
#include "document/live_geometry.h"
#include "files/ui/open_video.h"
#include "mainframe/command_table.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "sdk/capture/broadcast_address.h"
#include "sdk/capture/broadcast_encoder.h"
#include "sdk/capture/ui/broadcast_dialogs.h"
#include "sdk/capture/vcore_broadcast.h"
#include "sdk/capture/vcore_playback.h"
#include "sdk/capture/vcore_stream.h"
#include "sdk/lngx/lngx.h"
#include "support/live_camera_fixture.h"
#include "support/network_streams.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>

#include <sys/socket.h>

namespace {

using testsupport::WaitFor;

const QString kLoopback = QStringLiteral("127.0.0.1");

class BroadcastCommandsTest : public LiveCameraFixture {
protected:
    void SetUp() override {
        LiveCameraFixture::SetUp();
        lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
        // Both hooks capture this and write to members, so TearDown removes them before the
        // fixture goes. The bool tells a question about serving (true) from one about where to
        // watch (false); an empty answer counts as Cancel.
        SetBroadcastDialogHooksForTesting({[this](bool serving) {
                                               asked.push_back(serving);
                                               return answer;
                                           },
                                           [this](const QString& text) { warnings.push_back(text); }});
        // Stream options are kept outside the fixture and one test shortens the timeout, so each
        // test begins with the defaults.
        vcore_set_stream_options(StreamOpenOptions{});
    }
    void TearDown() override {
        SetBroadcastDialogHooksForTesting({});
        vcore_stop(sender);
        LiveCameraFixture::TearDown();
    }
    QAction* Entry(unsigned id) {
        // Enabled state and text are brought up to date on request, so a check sees the state
        // right after the preceding step.
        main->RefreshCommandStates();
        return main->action(id);
    }
    std::uint32_t Activity() { return TheMainHost().Activity().Value(); }
    // A camera broadcasting from a session of its own, as another program would.
    QString StartSender() {
        sender = vcore_device(
            nullptr, nullptr,
            {QStringLiteral("sim:microscope"), QStringLiteral("sender"), int(CameraSourceKind::UsbCamera)});
        // Port 0 leaves the choice of port to the sender; the real one is read back for the
        // address. On failure the result is empty, and a sender that was created stays in the
        // member for TearDown to stop.
        if (!sender || vcore_start(sender, nullptr, 0, 0, 0, 0, 0) != 0 ||
            vcore_start_broadcast_at(sender, kLoopback, 0) != 0)
            return {};
        return BroadcastUrl(kLoopback, vcore_broadcast_port(sender));
    }
    // The Camera pane's groups, and the size its capture group lists as the live one.
    static std::vector<int> PaneGroups() {
        // Keeps the pane's own order, so a comparison checks order as well as content.
        std::vector<int> ids;
        for (const SideBarGroupBox* g : CameraPaneView()->Groups())
            ids.push_back(g->groupId());
        return ids;
    }
    static QString PaneLiveSize() {
        const auto* live =
            CameraPaneView()->Dialog(CameraDialog::Preview)->findChild<QComboBox*>(QStringLiteral("1143"));
        return live ? live->currentText() : QString();
    }
    // Null when no video window is current, so the waiting loops test it before they use it.
    CameraWindowController* CurrentWindow() {
        QMdiSubWindow* video = main->currentVideoFrame();
        return video ? CameraWindowController::Of(video) : nullptr;
    }

    // With port 0 no fixed number is needed; tests that want the actual port ask
    // vcore_broadcast_port.
    std::optional<BroadcastChoice> answer = BroadcastChoice{kLoopback, 0};
    std::vector<bool> asked;
    std::vector<QString> warnings;
    HVCORE sender = nullptr;
};

TEST_F(BroadcastCommandsTest, StartAndStopBroadcastServeTheLiveWindowAndSetTheActivityFlag) {
    EXPECT_FALSE(Entry(cmd::ID_BROADCAST)->isEnabled()) << "no camera window";
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Entry(cmd::ID_BROADCAST)->isEnabled());
    EXPECT_EQ(Entry(cmd::ID_BROADCAST)->text(), SplitMenuText(lngx_string("ids_startbroadcast")).text);

    RunCommand(cmd::ID_BROADCAST);
    ASSERT_EQ(asked, std::vector<bool>{true});
    ASSERT_TRUE(c->liveSession().Broadcasting());
    EXPECT_TRUE(Activity() & ActivityBroadcasting);
    EXPECT_EQ(Entry(cmd::ID_BROADCAST)->text(), SplitMenuText(lngx_string("ids_stopbroadcast")).text);
    EXPECT_TRUE(Entry(cmd::ID_BROADCAST)->isEnabled()) << "a broadcast can be stopped";
    EXPECT_FALSE(Entry(cmd::ID_RECORD)->isEnabled()) << "no recording while broadcasting";
    EXPECT_FALSE(Entry(cmd::ID_BATCH_RECORD)->isEnabled());
    EXPECT_FALSE(Entry(cmd::ID_FILE_OPEN_BROADCAST)->isEnabled()) << "one video window at a time";

    // ffprobe reads what the window serves.
    const int port = vcore_broadcast_port(c->session().capture);
    // Without ffprobe this part is left out. The expected size is taken from BroadcastSize because
    // the encoded picture may differ from the live one.
    if (testsupport::HaveTool("ffprobe")) {
        int width = 0, height = 0;
        BroadcastEncoder::BroadcastSize(LiveGeometry().videoWidth, LiveGeometry().videoHeight, &width,
                                        &height);
        EXPECT_EQ(testsupport::ProbeVideoStream(BroadcastUrl(kLoopback, port)),
                  QStringLiteral("h264,%1,%2").arg(width).arg(height));
    }

    // The same command stops a running broadcast. The port was noted beforehand, so it can still
    // be checked for a listener afterwards.
    RunCommand(cmd::ID_BROADCAST);
    EXPECT_FALSE(c->liveSession().Broadcasting());
    EXPECT_FALSE(Activity() & ActivityBroadcasting);
    EXPECT_FALSE(testsupport::PortListens(port));
    EXPECT_TRUE(Entry(cmd::ID_RECORD)->isEnabled());
    EXPECT_EQ(asked.size(), 1u) << "stopping asks nothing";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(BroadcastCommandsTest, BroadcastIsOfferedOnlyWhileNothingElseRuns) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    // Each row names one session flag by pointer to member, so the loop can set it on the open
    // session.
    const struct {
        const char* what;
        bool CameraSession::*flag;
    } cases[] = {{"still pending", &CameraSession::stillPending},
                 {"time lapse", &CameraSession::timeLapseActive},
                 {"batch recording", &CameraSession::batchRecordingActive}};
    for (const auto& running : cases) {
        // Set directly in the session state, without starting a real time lapse or batch. It is
        // cleared at the end of the pass so that the next row tests its own flag alone.
        c->liveSession().state().*running.flag = true;
        EXPECT_FALSE(Entry(cmd::ID_BROADCAST)->isEnabled()) << running.what;
        // Run although the entry is disabled; nothing may start, and asked must still be empty
        // after the loop.
        RunCommand(cmd::ID_BROADCAST);
        EXPECT_FALSE(c->liveSession().Broadcasting()) << running.what;
        c->liveSession().state().*running.flag = false;
    }
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(Entry(cmd::ID_BROADCAST)->isEnabled());

    // Recording: the same.
    ASSERT_EQ(
        vcore_start_capture_astro(c->session().capture,
                                  (QDir::tempPath() + QStringLiteral("/broadcast_rule.ser")).toStdString()),
        0);
    EXPECT_FALSE(Entry(cmd::ID_BROADCAST)->isEnabled()) << "recording";
    vcore_stop_capture(c->session().capture);
    QFile::remove(QDir::tempPath() + QStringLiteral("/broadcast_rule.ser"));

    // Cancel starts nothing; an address in use says why and starts nothing.
    answer.reset();
    // With no answer the command ends quietly; the single warning counted below belongs to the
    // second attempt.
    RunCommand(cmd::ID_BROADCAST);
    EXPECT_FALSE(c->liveSession().Broadcasting());
    ASSERT_FALSE(StartSender().isEmpty());
    // The sender already holds this port, so serving on it has to fail.
    answer = BroadcastChoice{kLoopback, vcore_broadcast_port(sender)};
    RunCommand(cmd::ID_BROADCAST);
    EXPECT_FALSE(c->liveSession().Broadcasting());
    EXPECT_FALSE(Activity() & ActivityBroadcasting);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings.front().contains(BroadcastUrl(kLoopback, answer->port)))
        << warnings.front().toStdString();
    EXPECT_TRUE(warnings.front().contains(QStringLiteral("in use"))) << warnings.front().toStdString();
}

TEST_F(BroadcastCommandsTest, OpenBroadcastWatchesABroadcastInALiveWindow) {
    const QString url = StartSender();
    ASSERT_FALSE(url.isEmpty());
    ASSERT_TRUE(Entry(cmd::ID_FILE_OPEN_BROADCAST)->isEnabled());
    // The dialog's reply is the sender's own port, so the window ends up with the same address as
    // url.
    answer = BroadcastChoice{kLoopback, vcore_broadcast_port(sender)};
    RunCommand(cmd::ID_FILE_OPEN_BROADCAST);
    EXPECT_EQ(asked, std::vector<bool>{false});
    // Opening goes on after the command returns, so both the window and its capture handle are
    // waited for.
    ASSERT_TRUE(WaitFor([&] { return CurrentWindow() && CurrentWindow()->session().capture; }));
    CameraWindowController* c = CurrentWindow();
    EXPECT_EQ(c->session().sourceKind, int(CameraSourceKind::Broadcast));
    EXPECT_EQ(c->session().source, url);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(c->session().capture) >= 5; })) << failures.size();
    int width = 0, height = 0, sentWidth = 0, sentHeight = 0;
    vcore_video_size(sender, &width, &height);
    // The receiver sees the encoded size, which may differ from the sender's video size.
    BroadcastEncoder::BroadcastSize(width, height, &sentWidth, &sentHeight);
    EXPECT_TRUE(WaitFor([&] { return LiveGeometry().videoWidth == sentWidth; }));
    EXPECT_EQ(LiveGeometry().videoHeight, sentHeight);
    EXPECT_TRUE(main->currentVideoFrame()->windowTitle().contains(url));
    // The Camera pane shows what a stream has: its size, and the groups that work on its frames.
    ASSERT_NE(CameraPaneView(), nullptr);
    EXPECT_EQ(PaneGroups(), (std::vector<int>{int(SidebarGroup::Capture), int(SidebarGroup::DarkField)}));
    EXPECT_TRUE(WaitFor([&] { return PaneLiveSize().contains(QString::number(sentWidth)); }))
        << PaneLiveSize().toStdString();
    EXPECT_FALSE(Entry(cmd::ID_FILE_OPEN_BROADCAST)->isEnabled());
    EXPECT_FALSE(Entry(cmd::ID_BROADCAST)->isEnabled()) << "a received broadcast is not sent on";
    EXPECT_TRUE(failures.empty());
}

TEST_F(BroadcastCommandsTest, ABroadcastNobodySendsSaysSoAndClosesItsWindow) {
    answer = BroadcastChoice{kLoopback, testsupport::FreeLoopbackPort()};
    RunCommand(cmd::ID_FILE_OPEN_BROADCAST);
    ASSERT_TRUE(WaitFor([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(),
              lngx_string("ids_streamrefused") + u'\n' + BroadcastUrl(kLoopback, answer->port));
    EXPECT_TRUE(WaitFor(
        [&] { return main->currentVideoFrame() == nullptr && main->mdiArea()->subWindowList().isEmpty(); }));
}

// Open URL's request for a stream address, as its dialog posts it.
void PostOpenUrl(CMainFrame& main, const QString& address) {
    // The payload takes over the string. The message is only posted, so nothing is open yet on
    // return and callers wait for the window.
    PostScopeMessage(&main, MSG_OPEN_VIDEO, 0, 1, MakePayload(std::make_unique<QString>(address)));
}

TEST_F(BroadcastCommandsTest, OpenUrlWatchesAStreamFfmpegServesWithoutFileCommands) {
    if (!testsupport::HaveTool("ffmpeg"))
        GTEST_SKIP() << "needs ffmpeg";
    const int port = testsupport::FreeLoopbackPort();
    const QString url = QStringLiteral("http://127.0.0.1:%1/camera").arg(port);
    // With -listen 1 ffmpeg itself is the HTTP server, so it must be up before the address is
    // opened.
    testsupport::ChildProgram ffmpeg(
        QStringLiteral("ffmpeg"),
        testsupport::FfmpegTestStream(QStringLiteral("176x144"), {"-listen", "1"}, url));
    // Also ends when ffmpeg has quit, so a failed start does not use up the whole wait.
    ASSERT_TRUE(WaitFor([&] { return testsupport::PortListens(port) || !ffmpeg.Running(); }));
    PostOpenUrl(*main, url);
    ASSERT_TRUE(WaitFor([&] { return CurrentWindow() && CurrentWindow()->session().capture; }));
    CameraWindowController* c = CurrentWindow();
    EXPECT_EQ(c->session().sourceKind, int(CameraSourceKind::StreamUrl));
    EXPECT_EQ(c->kind(), FrameKind::Video) << "a live window: no seek bar";
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(c->session().capture) >= 5; }))
        << ffmpeg.Output().toStdString();
    EXPECT_TRUE(
        WaitFor([&] { return LiveGeometry().videoWidth == 176 && LiveGeometry().videoHeight == 144; }));
    EXPECT_TRUE(main->currentVideoFrame()->windowTitle().contains(url));
    EXPECT_EQ(PaneGroups(), (std::vector<int>{int(SidebarGroup::Capture), int(SidebarGroup::DarkField)}));
    // Only the two ends are compared, leaving the sign between the numbers open.
    EXPECT_TRUE(WaitFor([&] {
        return PaneLiveSize().startsWith(u"176 ") && PaneLiveSize().endsWith(u" 144");
    })) << PaneLiveSize().toStdString();
    // The file's commands (position, speed, steps) have nothing to act on.
    EXPECT_EQ(vcore_get_seek(c->session().capture), 0);
    EXPECT_EQ(vcore_step(c->session().capture), 0);
    EXPECT_FALSE(CanOpenVideo(TheMainHost())) << "one video window at a time";
    EXPECT_TRUE(failures.empty());
}

TEST_F(BroadcastCommandsTest, OpenUrlOfAnAddressWhereNothingAnswersSaysSo) {
    // A short limit keeps the wait for a silent peer to about a second; SetUp restores the
    // defaults for the next test.
    StreamOpenOptions quick;
    quick.timeoutMs = 1000;
    vcore_set_stream_options(quick);
    // The port is open but nobody replies, which gives the no-answer message where a port without
    // a listener gives the refused one.
    const testsupport::SilentListener listener;
    ASSERT_GT(listener.Port(), 0);
    const QString url = QStringLiteral("rtsp://127.0.0.1:%1/camera").arg(listener.Port());
    PostOpenUrl(*main, url);
    ASSERT_TRUE(WaitFor([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(), lngx_string("ids_streamnoanswer") + u'\n' + url);
    EXPECT_TRUE(WaitFor(
        [&] { return main->currentVideoFrame() == nullptr && main->mdiArea()->subWindowList().isEmpty(); }));
}

} // namespace
