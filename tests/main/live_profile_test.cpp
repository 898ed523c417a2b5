// Profile... on live camera, video file and image windows: the profile is read from the camera's or
// the playing file's newest frame at the selected line's pixels and follows the frames as they arrive;
// an image window's profile follows the line's edits and the picture's edits as they happen, and the
// profile moves to the window made active.

#include "camera/frame_grab.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_stills.h"
#include "counting/profile_sampling.h"
#include "counting/profile_shape.h"
#include "counting/ui/graph_control.h"
#include "counting/ui/profile_window.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "files/ser_file.h"
#include "files/ui/document_open.h"
#include "files/ui/ser_commands.h"
#include "image/packed_dib.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"
#include "platform/command_ids.h"
#include "support/camera_bench.h"
#include "support/live_windows.h"
#include "support/main_app_fixture.h"
#include "support/mono_ser_file.h"
#include "support/shown_frames.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

namespace {

using testsupport::WaitFor;

class LiveProfileTest : public MainAppFixture {
protected:
    LiveProfileTest() : MainAppFixture("ScopeLiveProfileTest") {}

    CProfileDlg* ProfileWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* profile = qobject_cast<CProfileDlg*>(w))
                return profile;
        return nullptr;
    }

    // A horizontal line from (x0, y) to (x1, y), selected in the window's layers.
    static void SelectLine(LayerSet& layers, int x0, int x1, int y) {
        CLayer* layer = layers.AddLayer(nullptr);
        layer->AddShape(std::make_unique<Rect>(kRectLine, RECT{x0, y, x1, y}));
        layers.selection().selected = {layer->shapes().back().get()};
        layers.selection().currentItem = 0;
    }

    CameraBench cameras_;
    testsupport::SmallCameras smallCameras_;
};

TEST_F(LiveProfileTest, ProfileOfTheLiveWindowReadsTheNewestFrameAtTheLinesPixels) {
    CameraWindowController* camera = testsupport::OpenLiveCamera(main());
    ASSERT_NE(camera, nullptr);
    CScopeView* live = testsupport::FrameOf(camera->subWindow())->View();
    ASSERT_NE(live, nullptr);
    const int width = LiveFrameWidth(), height = LiveFrameHeight();
    ASSERT_GT(width, 60);
    ASSERT_GT(height, 20);

    // No line selected yet: the command is there, the graph is empty.
    const CommandRegistration* command = TheMainHost().FindCommand(cmd::ID_IMAGE_PROFILE);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->update);
    EXPECT_TRUE(command->update().enabled) << "a live window can be sampled";
    LayerSet& layers = live->Document().Layers();
    CLayer* layer = layers.AddLayer(nullptr);
    layer->AddShape(std::make_unique<Rect>(kRectLine, RECT{5, 12, 55, 12}));
    layers.selection().selected = {layer->shapes().back().get()};
    layers.selection().currentItem = 0;

    // A paused camera holds its newest frame still: the profile must equal that frame's pixels.
    ASSERT_FALSE(camera->liveSession().TogglePause());
    ASSERT_TRUE(camera->liveSession().Paused());
    testsupport::Pump();
    Run(cmd::ID_IMAGE_PROFILE);
    CProfileDlg* profile = ProfileWindow();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(profile->isVisible());
    ASSERT_EQ(profile->graph()->view().count(), 50u) << "(5,12)-(55,12) walks 50 pixels";
    EXPECT_EQ(profile->graph()->view().valueMaximum(), 255);

    const PackedDib frame =
        GrabFrame(camera->session().capture, false, kCaptureRGB24, nullptr, camera->stills().SourceInfo());
    ASSERT_FALSE(frame.empty());
    const cv::Mat bgr = testsupport::MatOf(frame);
    unsigned maximum = 0;
    const auto samples = profile->graph()->GetData(&maximum);
    ASSERT_EQ(samples.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        const cv::Vec3b pixel = bgr.at<cv::Vec3b>(12, 5 + i);
        ASSERT_EQ(samples[std::size_t(i)].red, pixel[2]) << "sample " << i;
        ASSERT_EQ(samples[std::size_t(i)].green, pixel[1]) << "sample " << i;
        ASSERT_EQ(samples[std::size_t(i)].blue, pixel[0]) << "sample " << i;
    }

    // Running again, the profile follows the new frames without being asked.
    ASSERT_TRUE(camera->liveSession().TogglePause());
    const std::uint64_t seen = vcore_frame_count(camera->session().capture);
    EXPECT_TRUE(WaitFor([&] {
        unsigned m = 0;
        return vcore_frame_count(camera->session().capture) > seen + 2 &&
               profile->graph()->GetData(&m) != samples;
    })) << "the simulated scene moves and is noisy: the profile changes";
}

// An image window of w x h whose pixel (x, y) has red x, green y and blue value.
std::unique_ptr<PackedDib> Ramp(int w, int h, std::uint8_t value) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(w, h, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = dib->topRow(y) + 3 * x;
            p[0] = value;
            p[1] = std::uint8_t(y);
            p[2] = std::uint8_t(x);
        }
    return dib;
}

TEST_F(LiveProfileTest, ProfileOfAnImageWindowFollowsTheLinesAndThePicturesEditsAtOnce) {
    auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    ASSERT_NE(frame, nullptr);
    CScopeView* view = frame->View();
    view->AttachImage(Ramp(80, 40, 7));
    main().mdiArea()->setActiveSubWindow(frame);
    testsupport::Pump();
    LayerSet& layers = view->Document().Layers();
    CLayer* layer = layers.AddLayer(nullptr);
    layer->AddShape(std::make_unique<Rect>(kRectLine, RECT{10, 5, 30, 5}));
    Shape* line = layer->shapes().back().get();
    layers.selection().selected = {line};
    layers.selection().currentItem = 0;
    Run(cmd::ID_IMAGE_PROFILE);
    CProfileDlg* profile = ProfileWindow();
    ASSERT_NE(profile, nullptr);
    // A tool window of the main window: it stays above it while the picture is clicked.
    EXPECT_EQ(profile->windowType(), Qt::Tool);
    EXPECT_EQ(profile->parentWidget(), &main());
    unsigned maximum = 0;
    ASSERT_EQ(profile->graph()->GetData(&maximum).size(), 20u);
    EXPECT_EQ(profile->graph()->GetData(&maximum)[0].green, 5);

    // The line moves: the shape's change reaches the profile through the measurement events.
    static_cast<Rect*>(line)->bounds = RECT{10, 25, 40, 25};
    line->NotifyChanged(false);
    testsupport::Pump();
    auto samples = profile->graph()->GetData(&maximum);
    ASSERT_EQ(samples.size(), 30u);
    EXPECT_EQ(samples[0].green, 25);
    EXPECT_EQ(samples[3].red, 13);

    // The picture is edited: the new picture's pixels are shown.
    ASSERT_TRUE(view->Document().History().Commit(QStringLiteral("Edit"), Ramp(80, 40, 99)));
    testsupport::Pump();
    samples = profile->graph()->GetData(&maximum);
    ASSERT_EQ(samples.size(), 30u);
    EXPECT_EQ(samples[0].blue, 99);
}

TEST_F(LiveProfileTest, ProfileOfAPlayingVideoFileFollowsItsFrames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ramp.avi"));
    {
        // Three seconds growing brighter: the frame on show changes its grey by 2 a frame.
        cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                               cv::Size(64, 48));
        ASSERT_TRUE(writer.isOpened());
        for (int k = 0; k < 75; ++k)
            writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(20 + 2 * k)));
    }
    auto* frame = qobject_cast<CPlaybackFrame*>(
        main().CreateChildFrame(ChildFrameClass::PlaybackFrame, kPlaybackFrameResource));
    ASSERT_NE(frame, nullptr);
    frame->OnOpenFileOrUrl(path, false);
    ASSERT_TRUE(
        WaitFor([&] { return frame->CaptureHandle() && vcore_frame_count(frame->CaptureHandle()) >= 1; }));
    main().mdiArea()->setActiveSubWindow(frame);
    SelectLine(frame->View()->Document().Layers(), 2, 42, 10);
    Run(cmd::ID_IMAGE_PROFILE);
    CProfileDlg* profile = ProfileWindow();
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->graph()->view().count(), 40u) << "a playing file is sampled like a camera";
    unsigned maximum = 0;
    const int first = profile->graph()->GetData(&maximum)[0].green;
    EXPECT_TRUE(WaitFor([&] {
        const auto samples = profile->graph()->GetData(&maximum);
        return !samples.empty() && samples[0].green >= first + 20;
    })) << "the profile follows the file's frames without being asked";
}

TEST_F(LiveProfileTest, TheProfileMovesToTheWindowMadeActiveAtOnce) {
    CScopeFrame* windows[2] = {};
    for (int i = 0; i < 2; ++i) {
        windows[i] = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
        ASSERT_NE(windows[i], nullptr);
        windows[i]->View()->AttachImage(Ramp(80, 40, std::uint8_t(10 + 80 * i)));
        SelectLine(windows[i]->View()->Document().Layers(), 10, 30 + 10 * i, 5);
    }
    main().mdiArea()->setActiveSubWindow(windows[0]);
    testsupport::Pump();
    Run(cmd::ID_IMAGE_PROFILE);
    CProfileDlg* profile = ProfileWindow();
    ASSERT_NE(profile, nullptr);
    unsigned maximum = 0;
    ASSERT_EQ(profile->graph()->GetData(&maximum).size(), 20u);

    main().mdiArea()->setActiveSubWindow(windows[1]);
    const auto samples = profile->graph()->GetData(&maximum);
    ASSERT_EQ(samples.size(), 30u) << "the activation itself moved the profile";
    EXPECT_EQ(samples[0].blue, 90);
}

// SER files open in astronomy mode.
class SerProfileTest : public LiveProfileTest {
protected:
    SerProfileTest() { astronomy_ = true; }
};

// Stepping a SER window shows another frame in the same picture: the profile takes it.
TEST_F(SerProfileTest, ProfileOfASerWindowFollowsItsFrames) {
    QTemporaryDir dir;
    CScopeFrame* frame = testsupport::OpenSerWindow(
        main(), testsupport::WriteMonoSer(dir.filePath(QStringLiteral("steps.ser")), 3, 16, 12));
    ASSERT_NE(frame, nullptr);
    ImageDocument& document = frame->View()->Document();
    ASSERT_NE(document.Ser(), nullptr);
    SelectLine(document.Layers(), 0, 12, 2); // along a row: one grey a frame
    Run(cmd::ID_IMAGE_PROFILE);
    CProfileDlg* profile = ProfileWindow();
    ASSERT_NE(profile, nullptr);
    unsigned maximum = 0;
    const auto first = profile->graph()->GetData(&maximum);
    ASSERT_EQ(first.size(), 12u);

    StepSerFrame(frame->View()->AsImageWindow(), 1);
    testsupport::Pump();
    ASSERT_EQ(document.Ser()->Index(), 1);
    const ProfileSamples expected = SampleProfile(*document.Image(), SelectedProfileWalk(document.Layers()));
    const auto shown = profile->graph()->GetData(&maximum);
    ASSERT_EQ(shown.size(), expected.values.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].green, expected.values[i].green) << "sample " << i;
    EXPECT_NE(shown, first) << "the second frame differs from the first";
}

} // namespace
