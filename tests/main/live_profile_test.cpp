// Profile... on a live camera window: the profile is read from the camera's newest frame at the
// selected line's pixels and follows the frames as they arrive.

#include "camera/frame_grab.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "counting/ui/graph_control.h"
#include "counting/ui/profile_window.h"
#include "files/image_document.h"
#include "image/packed_dib.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"
#include "platform/command_ids.h"
#include "support/camera_bench.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

using testsupport::WaitFor;

class LiveProfileTest : public MainAppFixture {
protected:
    LiveProfileTest() : MainAppFixture("ScopeLiveProfileTest") {}

    void SetUp() override {
        Configure();
        CameraWindowController::SetStarterForTesting([](HVCORE h, QObject* frame) {
            if (NativeCameraInterface* camera = vcore_get_interface(h))
                camera->PutResolutionIndex(2); // the smallest preview size keeps the frames quick
            return vcore_start(h, frame, 2125, 0, 0, 0, 0);
        });
        ASSERT_TRUE(StartApplication());
    }
    void TearDown() override {
        CameraWindowController::SetStarterForTesting(nullptr);
        MainAppFixture::TearDown();
    }

    CProfileDlg* ProfileWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* profile = qobject_cast<CProfileDlg*>(w))
                return profile;
        return nullptr;
    }

    CameraBench cameras_;
};

TEST_F(LiveProfileTest, ProfileOfTheLiveWindowReadsTheNewestFrameAtTheLinesPixels) {
    QMdiSubWindow* w = OpenListedCamera(TheMainHost(), 0); // the simulated microscope camera
    ASSERT_NE(w, nullptr);
    CameraWindowController* camera = CameraWindowController::Of(w);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(WaitFor(
        [&] { return camera->session().capture && vcore_frame_count(camera->session().capture) >= 1; }));
    main().mdiArea()->setActiveSubWindow(w);
    CScopeView* live = qobject_cast<CScopeFrame*>(w)->View();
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
        GrabFrame(camera->session().capture, false, kCaptureRGB24, nullptr, camera->SourceInfo());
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

} // namespace
