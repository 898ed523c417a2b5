// Live stitching and live focus stacking as the running program routes them: the Stitch and EDF
// commands on the simulated microscope camera's window open a live image window fed on the capture
// thread while the test moves the simulated stage or focus; Start/Pause holds the feed, the same
// command stops the run and the same window holds the composite as an ordinary image, and closing the
// camera keeps it too.

#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "composite/live_focus_stack.h"
#include "composite/live_frame_convert.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "mainframe/main_host.h"
#include "mainframe/status_layout.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "measure/objects/magnification_table.h"
#include "platform/activity_flags.h"
#include "platform/child_frame_class.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/status_pane_ids.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/lngx/lngx.h"
#include "support/camera_bench.h"
#include "support/live_windows.h"
#include "support/main_app_fixture.h"
#include "support/shown_frames.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/edf_view.h"
#include "view/ui/live_composite_frame.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/stitch_view.h"
#include "view/ui/view_zoom.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using testsupport::Pump;
using testsupport::WaitFor;

class LiveCompositeCommandsTest : public MainAppFixture {
protected:
    LiveCompositeCommandsTest() : MainAppFixture("ScopeLiveCompositeTest") {}

    // The simulated microscope camera live and active.
    bool OpenMicroscope() {
        camera_ = testsupport::OpenLiveCamera(main());
        if (!camera_)
            return false;
        cameraWindow_ = testsupport::FrameOf(camera_->subWindow());
        sim_ = static_cast<SimulatedCamera*>(camera_->session().camera);
        return sim_ != nullptr;
    }
    LiveCompositeView* ActiveLiveView() { return LiveCompositeViewOf(main().mdiArea()->activeSubWindow()); }
    // Waits until the window shows a frame rendered after the last change. The engine may be at
    // work on an older frame when the new ones arrive, so the second frame it takes after them is
    // a fresh one.
    bool FeedFresh(LiveCompositeView& view) {
        const auto count = vcore_frame_count(camera_->session().capture);
        WaitFor([&] { return vcore_frame_count(camera_->session().capture) >= count + 2; });
        const int fed = view.FramesFed();
        return WaitFor([&] { return view.FramesFed() >= fed + 2; });
    }
    // Lets the camera deliver `frames` more frames.
    void LetFramesPass(int frames) {
        const auto count = vcore_frame_count(camera_->session().capture);
        WaitFor(
            [&] { return vcore_frame_count(camera_->session().capture) >= count + std::uint64_t(frames); });
    }
    int ImageFrames() { return int(Frames().size()); }
    QString PaneText(unsigned id) {
        CMFCStatusBarMoreClick* bar = main().statusBarEx();
        return bar->PaneText(bar->PaneIndex(id));
    }
    bool PaneHasIcon(unsigned id) {
        CMFCStatusBarMoreClick* bar = main().statusBarEx();
        return bar->PaneHasIcon(bar->PaneIndex(id));
    }

    CameraBench cameras_;
    testsupport::SmallCameras smallCameras_;
    CameraWindowController* camera_ = nullptr;
    QMdiSubWindow* cameraWindow_ = nullptr;
    SimulatedCamera* sim_ = nullptr;
};

} // namespace

TEST_F(LiveCompositeCommandsTest, StitchOnTheCameraGrowsAPanoramaAndKeepsItWhenStopped) {
    EXPECT_FALSE(Enabled(cmd::ID_COMPOSITE_STITCH)) << "no camera, no images";
    ASSERT_TRUE(OpenMicroscope());
    ASSERT_TRUE(Enabled(cmd::ID_COMPOSITE_STITCH));
    Run(cmd::ID_COMPOSITE_STITCH);
    LiveCompositeView* view = ActiveLiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CompositeKind(), LiveCompositeKind::Stitch);
    EXPECT_TRUE(view->Live());
    QPointer<LiveCompositeView> guard(view);

    // The stage pans right in steps the stitcher follows.
    for (int step = 0; step < 12; ++step) {
        sim_->SetStagePosition(4.0 * step, 0);
        ASSERT_TRUE(FeedFresh(*view)) << step;
    }
    const int fed = view->FramesFed();
    EXPECT_GE(fed, 12);
    main().mdiArea()->setActiveSubWindow(view->Frame());
    EXPECT_TRUE(Enabled(cmd::ID_START_PAUSE));
    EXPECT_FALSE(Enabled(cmd::ID_COMPOSITE_EDF)) << "live EDF never runs beside live stitching";
    Run(cmd::ID_START_PAUSE);
    EXPECT_FALSE(view->Running());
    LetFramesPass(2); // a frame taken before the pause may still be at work
    const int paused = view->FramesFed();
    LetFramesPass(4);
    Pump();
    EXPECT_EQ(view->FramesFed(), paused) << "paused: frames are dropped";
    Run(cmd::ID_START_PAUSE);
    EXPECT_TRUE(view->Running());
    EXPECT_TRUE(FeedFresh(*view)) << "running again";
    // The Pause key pauses the run too, and the menu entry shows it checked.
    QTest::keyClick(view, Qt::Key_Pause);
    Pump();
    EXPECT_FALSE(view->Running());
    main().RefreshCommandStates();
    EXPECT_TRUE(main().action(cmd::ID_START_PAUSE)->isChecked());
    QTest::keyClick(view, Qt::Key_Pause);
    Pump();
    EXPECT_TRUE(view->Running());

    // Paused, nothing reaches the engine between the composite read here and the stop.
    Run(cmd::ID_START_PAUSE);
    LetFramesPass(2);
    const cv::Mat panorama = view->Composite();
    ASSERT_FALSE(panorama.empty());
    const int before = ImageFrames();
    Run(cmd::ID_COMPOSITE_STITCH);
    Pump();
    ASSERT_FALSE(guard.isNull()) << "the same window holds the panorama";
    EXPECT_FALSE(view->Live());
    EXPECT_EQ(ImageFrames(), before);
    EXPECT_EQ(view->Kind(), FrameKind::Stitch);
    const PackedDib* kept = view->Document().Image();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->width(), panorama.cols);
    EXPECT_GT(kept->width(), LiveFrameWidth()) << "the pan widened the picture";
    EXPECT_EQ(kept->height(), panorama.rows);
    EXPECT_TRUE(view->CanEditImage()) << "an ordinary image window now";
    EXPECT_FALSE(Enabled(cmd::ID_START_PAUSE));
    EXPECT_EQ(TheMainHost().Activity().Value() & ActivityLiveStitching, 0u);

    // Saved, the picture read back by OpenCV is the engine's panorama.
    QTemporaryDir dir;
    answers().saveAsPath = dir.filePath(QStringLiteral("kept.png"));
    Run(cmd::ID_FILE_SAVE);
    const cv::Mat written = cv::imread(answers().saveAsPath.toStdString(), cv::IMREAD_COLOR);
    ASSERT_EQ(written.size(), panorama.size());
    EXPECT_EQ(cv::norm(written, panorama, cv::NORM_INF), 0);
}

// Both live windows take the camera's live calibration unless their Res setting is off, and the
// picture kept at the end keeps it.
TEST_F(LiveCompositeCommandsTest, LiveWindowsTakeTheLiveCalibrationUnlessTurnedOff) {
    Magnifications().Clear();
    Magnifications()[0] = {QStringLiteral("10X"), 2500000, {}};
    Magnifications().SetCurrentIndex(0);
    ASSERT_TRUE(OpenMicroscope());
    camera_->UpdateLiveCalibration();
    const double live = testsupport::FrameOf(camera_->subWindow())->View()->Document().Calibration();
    ASSERT_GT(live, 0);
    struct Case {
        unsigned command;
        const settings::BoolKey& key;
        bool on;
    };
    const Case cases[] = {{cmd::ID_COMPOSITE_STITCH, settings::kStitchResolution, true},
                          {cmd::ID_COMPOSITE_STITCH, settings::kStitchResolution, false},
                          {cmd::ID_COMPOSITE_EDF, settings::kEdfResolution, true},
                          {cmd::ID_COMPOSITE_EDF, settings::kEdfResolution, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.on ? " on" : " off"));
        settings::Put(AppProfile(), c.key, c.on);
        main().mdiArea()->setActiveSubWindow(cameraWindow_);
        Run(c.command);
        LiveCompositeView* view = ActiveLiveView();
        ASSERT_NE(view, nullptr);
        EXPECT_DOUBLE_EQ(view->Document().Calibration(), c.on ? live : 0.0);
        ASSERT_TRUE(FeedFresh(*view));
        main().mdiArea()->setActiveSubWindow(view->Frame());
        Run(c.command); // stops, keeping the result in the window
        ASSERT_FALSE(view->Live());
        EXPECT_DOUBLE_EQ(view->Document().Calibration(), c.on ? live : 0.0);
        view->Document().SetImageModified(false);
        view->Frame()->close();
        Pump();
    }
    settings::Put(AppProfile(), settings::kStitchResolution, true);
    settings::Put(AppProfile(), settings::kEdfResolution, true);
    Magnifications().Clear();
}

TEST_F(LiveCompositeCommandsTest, EdfOnTheCameraIsSharperThanEveryFrameOfTheFocusSweep) {
    ASSERT_TRUE(OpenMicroscope());
    ASSERT_TRUE(Enabled(cmd::ID_COMPOSITE_EDF));
    Run(cmd::ID_COMPOSITE_EDF);
    LiveCompositeView* view = ActiveLiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CompositeKind(), LiveCompositeKind::FocusStack);
    main().mdiArea()->setActiveSubWindow(view->Frame());
    EXPECT_FALSE(Enabled(cmd::ID_COMPOSITE_STITCH)) << "live stitching never runs beside live EDF";

    const int sharp = sim_->InFocusPosition();
    std::vector<double> frameSharpness;
    for (int offset = -60; offset <= 60; offset += 20) {
        sim_->SetInFocusPosition(sharp + offset);
        ASSERT_TRUE(FeedFresh(*view)) << offset;
        frameSharpness.push_back(MeanFocusMeasure(view->LastFrame()));
    }
    const cv::Mat composite = view->Composite();
    ASSERT_FALSE(composite.empty());
    const double composed = MeanFocusMeasure(composite);
    for (double s : frameSharpness)
        EXPECT_GE(composed, s);
    const int before = ImageFrames();
    Run(cmd::ID_COMPOSITE_EDF);
    ASSERT_EQ(ImageFrames(), before) << "the same window keeps the composite";
    EXPECT_FALSE(view->Live());
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_EQ(view->Document().Image()->width(), composite.cols);
    EXPECT_TRUE(view->CanEditImage());
}

TEST_F(LiveCompositeCommandsTest, ClosingTheCameraKeepsWhatTheRunBuilt) {
    ASSERT_TRUE(OpenMicroscope());
    Run(cmd::ID_COMPOSITE_STITCH);
    LiveCompositeView* view = ActiveLiveView();
    ASSERT_NE(view, nullptr);
    QPointer<LiveCompositeView> guard(view);
    ASSERT_TRUE(FeedFresh(*view));
    const int before = ImageFrames();
    cameraWindow_->close();
    Pump();
    ASSERT_TRUE(WaitFor([&] { return !view->Live(); }));
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(ImageFrames(), before - 1) << "the camera window went, the stitching window stays";
    ASSERT_NE(view->Document().Image(), nullptr) << "holding the panorama";
    EXPECT_GE(view->Document().Image()->width(), LiveFrameWidth());
    EXPECT_FALSE(LiveCompositeFrame::AnyRunning());
}

TEST_F(LiveCompositeCommandsTest, LiveWindowsAskForTheirStatusLayoutAndStitchingFillsItsPanes) {
    ASSERT_TRUE(OpenMicroscope());
    Run(cmd::ID_COMPOSITE_STITCH);
    LiveCompositeView* view = ActiveLiveView();
    ASSERT_NE(view, nullptr);
    auto* stitchWindow = view->Frame();
    for (int step = 0; step < 4; ++step) {
        sim_->SetStagePosition(4.0 * step, 0);
        ASSERT_TRUE(FeedFresh(*view)) << step;
    }
    Pump();
    EXPECT_EQ(main().statusLayout(), StatusLayout::Stitch);
    // A short pan stays inside the canvas of four frames a side the run starts with.
    auto* stitch = qobject_cast<CStitchView*>(view);
    ASSERT_NE(stitch, nullptr);
    const cv::Mat frame = view->LastFrame();
    ASSERT_EQ(stitch->CanvasSize(), QSize(4 * frame.cols, 4 * frame.rows));
    const QString times = lngx_string("ids_mul");
    EXPECT_EQ(PaneText(status_pane::Size),
              QStringLiteral("%1 %2 %3").arg(4 * frame.cols).arg(times).arg(4 * frame.rows));
    EXPECT_EQ(PaneText(status_pane::Zoom),
              QStringLiteral("%1: %2%").arg(lngx_string("ids_zoom")).arg(stitch->DisplayPercent()));
    EXPECT_NE(stitch->Status(), int(LiveStitchStatus::None))
        << "the stage moved in steps the stitcher follows";
    EXPECT_TRUE(PaneHasIcon(status_pane::StitchQuality));

    // Another child takes the bar; coming back rebuilds the live layout and fills it again.
    main().mdiArea()->setActiveSubWindow(cameraWindow_);
    Pump();
    EXPECT_EQ(main().statusLayout(), StatusLayout::Video);
    main().mdiArea()->setActiveSubWindow(stitchWindow);
    Pump();
    EXPECT_EQ(main().statusLayout(), StatusLayout::Stitch);
    EXPECT_TRUE(PaneText(status_pane::Size).startsWith(QString::number(stitch->CanvasSize().width())));
    EXPECT_EQ(PaneHasIcon(status_pane::StitchQuality), stitch->Status() != int(LiveStitchStatus::None));

    // Stopped, the window is an image window and the bar shows the image layout.
    Run(cmd::ID_COMPOSITE_STITCH);
    Pump();
    EXPECT_EQ(main().statusLayout(), StatusLayout::Image);

    main().mdiArea()->setActiveSubWindow(cameraWindow_);
    Run(cmd::ID_COMPOSITE_EDF);
    LiveCompositeView* edf = ActiveLiveView();
    ASSERT_NE(edf, nullptr);
    Pump();
    EXPECT_EQ(main().statusLayout(), StatusLayout::Edf);
    // A run stopped without keeping leaves its window open with the image layout.
    edf->Stop(false);
    Pump();
    EXPECT_EQ(main().statusLayout(), StatusLayout::Image);
    main().mdiArea()->setActiveSubWindow(cameraWindow_);
    main().mdiArea()->setActiveSubWindow(edf->Frame());
    Pump();
    EXPECT_EQ(main().statusLayout(), StatusLayout::Image) << "a stopped window asks for the image layout";
}

TEST_F(LiveCompositeCommandsTest, ClosingALiveWindowAsksToSaveWhatTheRunBuilt) {
    ASSERT_TRUE(OpenMicroscope());
    Run(cmd::ID_COMPOSITE_STITCH);
    LiveCompositeView* view = ActiveLiveView();
    ASSERT_NE(view, nullptr);
    QPointer<LiveCompositeView> guard(view);
    QMdiSubWindow* window = view->Frame();
    ASSERT_TRUE(FeedFresh(*view));
    const int images = ImageFrames();

    // Cancel: the window stays and the run goes on.
    answers().answer = 3;
    EXPECT_FALSE(window->close());
    Pump();
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(answers().questions, 1);
    EXPECT_TRUE(view->Live());
    EXPECT_TRUE(FeedFresh(*view)) << "fed again after the question";

    // Yes: the panorama is written where Save As says, then the window goes.
    QTemporaryDir dir;
    answers().answer = 1;
    answers().saveAsPath = dir.filePath(QStringLiteral("panorama.png"));
    const cv::Mat panorama = view->Composite();
    ASSERT_FALSE(panorama.empty());
    EXPECT_TRUE(window->close());
    Pump();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(answers().saveAsShown, 1);
    const cv::Mat written = cv::imread(answers().saveAsPath.toStdString(), cv::IMREAD_COLOR);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.size(), panorama.size());
    EXPECT_EQ(ImageFrames(), images - 1) << "closing opens no image window";
    EXPECT_FALSE(LiveCompositeFrame::AnyRunning());

    // No: the focus stack goes unsaved.
    main().mdiArea()->setActiveSubWindow(cameraWindow_);
    Run(cmd::ID_COMPOSITE_EDF);
    LiveCompositeView* edf = ActiveLiveView();
    ASSERT_NE(edf, nullptr);
    QPointer<LiveCompositeView> edfGuard(edf);
    ASSERT_TRUE(FeedFresh(*edf));
    answers().answer = 2;
    EXPECT_TRUE(edf->Frame()->close());
    Pump();
    EXPECT_TRUE(edfGuard.isNull());
    EXPECT_EQ(answers().questions, 3);
    EXPECT_EQ(answers().saveAsShown, 1);
}

TEST_F(LiveCompositeCommandsTest, StitchWindowShowsTheCanvasAsItsPictureAndFollowsTheLiveFrame) {
    main().resize(1400, 900);
    ASSERT_TRUE(OpenMicroscope());
    Run(cmd::ID_COMPOSITE_STITCH);
    auto* stitch = qobject_cast<CStitchView*>(ActiveLiveView());
    ASSERT_NE(stitch, nullptr);
    ASSERT_TRUE(FeedFresh(*stitch));
    Pump();
    // The generic image-window code sees the canvas: four frames a side, the first frame in its middle.
    const QSize frame(LiveFrameWidth(), LiveFrameHeight());
    EXPECT_EQ(stitch->CanvasSize(), frame * 4);
    EXPECT_EQ(stitch->PictureSize(), frame * 4);
    EXPECT_EQ(stitch->Kind(), FrameKind::Stitch);
    EXPECT_NEAR(stitch->FrameOnCanvas().center().x(), 2 * frame.width(), 2);
    EXPECT_NEAR(stitch->FrameOnCanvas().center().y(), 2 * frame.height(), 2);
    EXPECT_FALSE(stitch->CanEditImage()) << "the canvas is no picture to edit while live";
    EXPECT_NE(TheMainHost().Activity().Value() & ActivityLiveStitching, 0u);
    // The first zoom fits two frames a side.
    EXPECT_EQ(stitch->Zooming().Zoom(),
              ViewZoom::ComputeFitZoom(*stitch, 2 * frame.width(), 2 * frame.height(), true, true));

    // The view's zoom commands work; zoomed in, the window scrolls to keep the panned frame in view.
    Run(cmd::ID_ZOOM_200);
    Pump();
    EXPECT_EQ(stitch->DisplayPercent(), 200);
    ASSERT_LT(stitch->ClientSize().width(), stitch->CanvasSize().width() * 2) << "the canvas scrolls";
    const QPoint startScroll = stitch->ScrollPosition();
    for (int step = 1; step <= 10; ++step) {
        sim_->SetStagePosition(8.0 * step, 4.0 * step);
        ASSERT_TRUE(FeedFresh(*stitch)) << step;
        Pump();
        const QRect visible = stitch->VisibleImageRect();
        EXPECT_TRUE(visible.contains(stitch->FrameOnCanvas()))
            << step << ": " << stitch->FrameOnCanvas().x() << " not in " << visible.x() << "+"
            << visible.width();
    }
    EXPECT_NE(stitch->ScrollPosition(), startScroll) << "the window followed the pan";
    // What is painted comes from a region read around the visible part, at the window's scale.
    stitch->viewport()->grab();
    EXPECT_TRUE(stitch->ReadRegion().contains(stitch->VisibleImageRect()));
    EXPECT_EQ(stitch->RegionCopy().size(), StitchShownRect(stitch->ReadRegion(), {2, 1}).size());
    // Read again only where frames were painted, the copy still is the canvas region at the window's
    // scale, as OpenCV scales it.
    settings::Put(AppProfile(), settings::kStitchAutoCrop, false);
    Run(cmd::ID_START_PAUSE);
    LetFramesPass(3);
    Pump();
    stitch->viewport()->grab();
    const cv::Mat canvas = stitch->Composite();
    ASSERT_EQ(canvas.cols, stitch->CanvasSize().width());
    const QRect r = stitch->ReadRegion();
    const QImage copy = stitch->RegionCopy().convertToFormat(QImage::Format_BGR888);
    cv::Mat expected;
    cv::resize(canvas(cv::Rect(r.x(), r.y(), r.width(), r.height())), expected,
               cv::Size(copy.width(), copy.height()), 0, 0, cv::INTER_LINEAR);
    const cv::Mat shown(copy.height(), copy.width(), CV_8UC3, const_cast<uchar*>(copy.constBits()),
                        std::size_t(copy.bytesPerLine()));
    EXPECT_LT(cv::norm(shown, expected, cv::NORM_L1) / double(shown.total() * 3), 2.0);
    Run(cmd::ID_START_PAUSE);

    // Stopped without keeping, the window holds no picture: the black canvas is no image.
    stitch->Stop(false);
    EXPECT_EQ(stitch->Document().Image(), nullptr);
    EXPECT_FALSE(stitch->HasImage());
}

TEST_F(LiveCompositeCommandsTest, StitchStoppedWithNothingPlacedLeavesNoPictureAndSaysSo) {
    main().resize(1400, 900);
    ASSERT_TRUE(OpenMicroscope());
    // A window with no camera session feeds nothing: the run places no frame.
    std::unique_ptr<CScopeFrame> noCamera = CreateImageFrame(FrameKind::Image, 130);
    QMdiSubWindow* window = main().CreateChildFrame(ChildFrameClass::StitchFrame, 557);
    auto* stitch = qobject_cast<CStitchView*>(LiveCompositeViewOf(window));
    ASSERT_NE(stitch, nullptr);
    stitch->StartRun(noCamera->View()->AsImageWindow());
    ASSERT_TRUE(stitch->Live());
    EXPECT_FALSE(stitch->Document().ImageModified()) << "the black canvas is nothing to save";
    std::vector<QString> warnings;
    LiveCompositeView::SetWarningBoxForTesting(
        [&](QWidget*, const QString& text) { warnings.push_back(text); });
    EXPECT_FALSE(stitch->Stop(true));
    LiveCompositeView::SetWarningBoxForTesting(nullptr);
    EXPECT_EQ(warnings, std::vector<QString>{lngx_string("ids_memory")});
    EXPECT_EQ(stitch->Document().Image(), nullptr);
    EXPECT_FALSE(stitch->HasImage());
    EXPECT_EQ(TheMainHost().Activity().Value() & ActivityLiveStitching, 0u);
}

TEST_F(LiveCompositeCommandsTest, StoppingAnInactiveLiveWindowLeavesTheStatusBarAlone) {
    ASSERT_TRUE(OpenMicroscope());
    Run(cmd::ID_COMPOSITE_STITCH);
    LiveCompositeView* view = ActiveLiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(FeedFresh(*view));
    main().mdiArea()->setActiveSubWindow(cameraWindow_);
    Pump();
    ASSERT_EQ(main().statusLayout(), StatusLayout::Video);
    // The camera window is active: the command stops the run it started without taking the bar.
    Run(cmd::ID_COMPOSITE_STITCH);
    Pump();
    EXPECT_FALSE(view->Live());
    EXPECT_EQ(main().statusLayout(), StatusLayout::Video);
    main().mdiArea()->setActiveSubWindow(view->Frame());
    Pump();
    EXPECT_EQ(main().statusLayout(), StatusLayout::Image) << "the stopped window is an image window";
}
