#include "camera/capture_live_source.h"
#include "document/live_geometry.h"
#include "mainframe/main_host.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/capture/vcore_playback.h"
#include "support/test_support.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPixmap>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

namespace {

using testsupport::WaitFor;

// Twenty frames keep 10 + 12 k within 8 bits: the last, k = 19, has level 238. At 20 frames a
// second the clip lasts one second.
constexpr int kFrames = 20;
constexpr double kFps = 20;

// Frame k is flat grey 10 + 12 k: the index survives the codec.
bool WriteClip(const QString& path) {
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), kFps,
                           cv::Size(160, 120));
    if (!writer.isOpened())
        return false;
    for (int k = 0; k < kFrames; ++k)
        writer.write(cv::Mat(120, 160, CV_8UC3, cv::Scalar::all(10 + 12 * k)));
    // The writer closes the file when it goes out of scope here, so the clip is complete for the
    // caller.
    return true;
}

// Copies of a QIcon share its cacheKey, so the tests can tell which swatch a button carries
// without comparing pixels.
QIcon Swatch(Qt::GlobalColor colour) {
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
}

// Stands in for the main window: records what the playback window tells it.
class MainWindowStub : public QWidget {
public:
    QMdiArea* area = new QMdiArea(this);
    std::vector<std::pair<int, std::intptr_t>> messages;
    QString failedName;
    MainWindowStub() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(area);
    }
    bool event(QEvent* e) override {
        if (e->type() != ScopeMessageEvent::EventType())
            return QWidget::event(e);
        // The type check above makes this cast valid. Taking the payload moves it out of the
        // event, so the name is copied into failedName at once; messages without a string leave it
        // as it was.
        auto* m = static_cast<ScopeMessageEvent*>(e);
        messages.emplace_back(m->message(), m->lParam());
        if (auto name = m->takePayload<QString>())
            failedName = *name;
        return true;
    }
    bool Received(int message) const {
        for (const auto& m : messages)
            if (m.first == message)
                return true;
        return false;
    }
};

class PlaybackFrameTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MainWindowStub main;
    CPlaybackFrame* frame = nullptr;
    QIcon play = Swatch(Qt::green), pause = Swatch(Qt::red);
    CaptureVideoFiles videoFiles; // what the camera module offers the running program

    void SetUp() override {
        vcore_init({});
        // The provider returns the two swatches for play and pause, and an empty icon for the
        // other commands.
        CPlaybackFrame::SetIconProviderForTesting([this](int id) {
            return id == cmd::ID_PAUSE ? pause : id == cmd::ID_PLAY ? play : QIcon();
        });
        TheMainHost().Offer<VideoFileSources>(&videoFiles);
        frame = new CPlaybackFrame();
        main.area->addSubWindow(frame);
        main.resize(800, 600);
        main.show();
        frame->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    void TearDown() override {
        // The window goes first, while everything it uses still exists. The provider captures this
        // fixture and the offered sources are a member of it, so both are withdrawn before the
        // fixture is destroyed.
        delete frame;
        CPlaybackFrame::SetIconProviderForTesting(nullptr);
        TheMainHost().Offer<VideoFileSources>(nullptr);
        vcore_fini();
    }
    void Open(const QString& path) {
        // Posting returns before the file is opened; the window handles the message once the event
        // loop runs, so callers have to wait for the result.
        PostScopeMessage(frame, msg::MSG_OPEN_FILE_OR_URL, 0, 0,
                         MakePayload(std::make_unique<QString>(path)));
    }
    QWidget* Client() const { return frame->widget(); }
    // The grey level of the picture in the middle of the view.
    int ShownGrey() {
        QApplication::processEvents();
        CScopeView* view = frame->View();
        const QImage shot = view->viewport()->grab().toImage();
        const QPoint centre = view->GetImageRect().translated(-view->ScrollPosition()).center();
        return qGray(shot.pixel(centre));
    }
    // Inverts 10 + 12 k, with 6 added to round to the nearest frame. Frame 10 has level 130, and
    // levels from 124 to 135 all read as 10, which absorbs small codec errors.
    int ShownFrame() { return (ShownGrey() - 10 + 6) / 12; }
};

TEST_F(PlaybackFrameTest, BandHoldsTheToolbarBackgroundAndSliderAlongTheBottom) {
    QToolBar* bar = frame->PlaybackToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QString::number(cmd::ID_FRAME_PLAYBACK_TOOLBAR));
    ASSERT_NE(frame->PlaybackBackground(), nullptr);
    EXPECT_EQ(frame->PlaybackBackground()->objectName(), QString::number(cmd::ID_FRAME_PLAYBACK_BACKGROUND));
    QStringList buttons;
    for (QAction* a : bar->actions())
        buttons << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(buttons.join(u' '), QStringLiteral("%1 %2 %3 | %4 %5")
                                      .arg(cmd::ID_PLAYBACK_SLOWER)
                                      .arg(cmd::ID_PLAYBACK_FASTER)
                                      .arg(cmd::ID_PLAYBACK_NORMAL_SPEED)
                                      .arg(cmd::ID_PAUSE)
                                      .arg(cmd::ID_PLAYBACK_STEP));

    const int W = Client()->width(), H = Client()->height(), T = frame->RulerThickness();
    const QSize tb = bar->sizeHint();
    ASSERT_LT(tb.height(), H);
    // The band starts right of the vertical ruler, at x = T. The toolbar takes its preferred size
    // and the background fills the rest of the width.
    EXPECT_EQ(bar->geometry(), QRect(T, H - tb.height(), tb.width(), tb.height()));
    EXPECT_EQ(frame->PlaybackBackground()->geometry(),
              QRect(T + tb.width(), H - tb.height(), W - T - tb.width(), tb.height()));
    const QRect slider = frame->PlaybackSlider()->geometry();
    EXPECT_EQ(slider.left(), T + tb.width());
    EXPECT_EQ(slider.width(), W - T - tb.width());
    const int h = tb.height(), S = T;
    // The slider is as thick as the ruler and centred in the band, or fills the band when that is
    // no higher. With h = 30 and S = 18 it starts 6 below the top of the band.
    EXPECT_EQ(slider.top(), S < h ? H - h + (h - S) / 2 : H - h);
    EXPECT_EQ(slider.height(), S < h ? S : h);
    EXPECT_EQ(frame->View()->geometry(), QRect(T, T, W - T, H - T - tb.height()));

    // Without a source: no play/pause; the speed and step buttons stay usable.
    EXPECT_FALSE(frame->PlaybackAction(cmd::ID_PAUSE)->isEnabled());
    EXPECT_TRUE(frame->PlaybackAction(cmd::ID_PLAYBACK_STEP)->isEnabled());
}

TEST_F(PlaybackFrameTest, PlaysPausesStepsSeeksAndClampsTheSpeed) {
    const QString path = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(WriteClip(path));
    Open(path);
    ASSERT_TRUE(WaitFor([&] { return frame->CaptureHandle() != nullptr; }));
    HVCORE h = frame->CaptureHandle();
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral("[clip.avi]")));
    EXPECT_EQ(LiveFrameWidth(), 160);
    EXPECT_EQ(LiveFrameHeight(), 120);
    EXPECT_TRUE(frame->PlaybackSlider()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return main.Received(msg::MSG_STATUS_VIDEO); }));

    // A live kind: the view zooms along the live ladder over the file's picture.
    frame->View()->Zooming().SetZoomPercent(100);
    frame->OnCommand(cmd::ID_ZOOM_IN);
    EXPECT_EQ(LiveGeometry().displayZoom, ClampZoom({150, 100}));
    // 160 x 120 at 150 percent.
    EXPECT_EQ(frame->View()->GetImageRect().size(), QSize(240, 180));
    EXPECT_FALSE(frame->IsCommandEnabled(cmd::ID_MODE_PIPETTE));

    QAction* playPause = frame->PlaybackAction(cmd::ID_PAUSE);
    EXPECT_TRUE(playPause->isEnabled());
    EXPECT_EQ(playPause->icon().cacheKey(), pause.cacheKey()) << "playing shows pause";

    frame->OnCommand(cmd::ID_PAUSE);
    EXPECT_EQ(vcore_get_state(h), 1);
    EXPECT_EQ(playPause->icon().cacheKey(), play.cacheKey()) << "paused shows play";
    EXPECT_TRUE(playPause->isEnabled()) << "a paused file can play on";

    // Seek by the slider: half way is frame 10.
    frame->PlaybackSlider()->setValue(50);
    EXPECT_TRUE(WaitFor([&] { return ShownFrame() == 10; })) << ShownGrey();
    frame->OnCommand(cmd::ID_PLAYBACK_STEP);
    EXPECT_TRUE(WaitFor([&] { return ShownFrame() == 11; })) << ShownGrey();
    EXPECT_EQ(vcore_get_state(h), 1);
    // Called directly, so the check does not wait for the timer: frame 11 of 20 stands at 55.
    frame->UpdateSeekBar();
    EXPECT_EQ(frame->PlaybackSlider()->value(), 11 * 100 / kFrames);

    // Step while playing pauses and the button follows.
    frame->OnCommand(cmd::ID_PAUSE);
    EXPECT_EQ(playPause->icon().cacheKey(), pause.cacheKey());
    frame->OnCommand(cmd::ID_PLAYBACK_STEP);
    EXPECT_EQ(vcore_get_state(h), 1);
    EXPECT_EQ(playPause->icon().cacheKey(), play.cacheKey());

    // Slower is refused at -4, faster at 4.
    int speed = 0;
    // Six presses go past the limit, and the surplus ones must leave the speed at -4. The button
    // for that direction is then disabled while the opposite one stays usable.
    for (int i = 0; i < 6; ++i)
        frame->OnCommand(cmd::ID_PLAYBACK_SLOWER);
    ASSERT_TRUE(vcore_get_Speed(h, &speed));
    EXPECT_EQ(speed, -4);
    EXPECT_FALSE(frame->PlaybackAction(cmd::ID_PLAYBACK_SLOWER)->isEnabled());
    EXPECT_TRUE(frame->PlaybackAction(cmd::ID_PLAYBACK_FASTER)->isEnabled());
    // Returns to normal speed so that the presses upward do not start from the lower limit.
    frame->OnCommand(cmd::ID_PLAYBACK_NORMAL_SPEED);
    for (int i = 0; i < 6; ++i)
        frame->OnCommand(cmd::ID_PLAYBACK_FASTER);
    ASSERT_TRUE(vcore_get_Speed(h, &speed));
    EXPECT_EQ(speed, 4);
    EXPECT_FALSE(frame->PlaybackAction(cmd::ID_PLAYBACK_FASTER)->isEnabled());
    EXPECT_TRUE(frame->PlaybackAction(cmd::ID_PLAYBACK_SLOWER)->isEnabled());

    // Playing at four times the rate reaches the end; the timer turns the button to play.
    frame->OnCommand(cmd::ID_PAUSE);
    EXPECT_TRUE(WaitFor([&] { return playPause->icon().cacheKey() == play.cacheKey(); }));
    EXPECT_EQ(ShownFrame(), kFrames - 1);
    // The last frame is number 19, which stands at 19 x 100 / 20 = 95, so the slider need not
    // reach 100.
    EXPECT_TRUE(WaitFor([&] { return frame->PlaybackSlider()->value() >= 90; }));
}

TEST_F(PlaybackFrameTest, AFileThatCannotStartIsReportedToTheMainWindow) {
    Open(dir.filePath(QStringLiteral("missing.avi")));
    ASSERT_TRUE(WaitFor([&] { return main.Received(msg::MSG_VIDEO_START_FAILED); }));
    // The error code travels in lParam as a signed 32-bit number. Converting to int32 first
    // extends the sign on 64-bit systems; the unsigned constant alone would give a different,
    // positive value. Using the last message also requires that nothing follows the failure.
    EXPECT_EQ(main.messages.back().second, std::intptr_t(std::int32_t(0x80040216u)));
    EXPECT_EQ(main.failedName, QStringLiteral("missing.avi"));
    EXPECT_EQ(frame->CaptureHandle(), nullptr);
    EXPECT_FALSE(frame->PlaybackSlider()->isVisible());
}

TEST(ImageFrameBands, OnlyVideoFilesHaveAToolbarAndOnlySerFilesAHiddenSlider) {
    CScopeFrame image(FrameKind::Image, 130);
    EXPECT_EQ(image.PlaybackToolBar(), nullptr);
    EXPECT_EQ(image.PlaybackSlider(), nullptr);
    CScopeFrame ser(FrameKind::Ser, 130);
    EXPECT_EQ(ser.PlaybackToolBar(), nullptr);
    ASSERT_NE(ser.PlaybackSlider(), nullptr);
    // The window was never shown, so isVisible would be false in any case; isHidden tells that the
    // slider itself is hidden.
    EXPECT_TRUE(ser.PlaybackSlider()->isHidden());
    std::unique_ptr<CScopeFrame> playback = CreateImageFrame(FrameKind::Playback, 119);
    // The factory returns the base type, so the cast checks that the playback kind gets the
    // playback window.
    EXPECT_NE(qobject_cast<CPlaybackFrame*>(playback.get()), nullptr);
}

} // namespace
