/*
 * Drives the histogram group inside a camera pane: the fixture starts a simulated camera, hands it
 * over through the side bar and fetches the dialog from the pane's view. Expanding or collapsing
 * the group starts or stops the histogram stream, while typed levels, defaults and auto go from
 * the dialog to the camera and are read back there. Results that arrive as events need the event
 * loop, which the tests run through Pump or processEvents. The last test leaves the pane out and
 * counts callback registrations on two cameras.
 */
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_histogram_dlg.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_pane_areas.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/side_bar_group.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "sdk/camera/sim_camera.h"
#include "support/camera_group_forwarders.h"
#include "view/camera_area.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

struct Post {
    int message;
    std::intptr_t w, l;
    bool operator==(const Post&) const = default;
};

// Stands in for the main window: keeps the requests posted to it.
class PostRecorder : public QObject {
public:
    std::vector<Post> posts;
    bool event(QEvent* e) override {
        if (e->type() != ScopeMessageEvent::EventType())
            return QObject::event(e);
        const auto* m = static_cast<ScopeMessageEvent*>(e);
        posts.push_back({m->message(), m->wParam(), m->lParam()});
        return true;
    }
};

// The pane state, area list, request receiver and profile are global, so SetUp replaces them for
// each test. camera is declared before bar and content and therefore outlives them.
class HistogramGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/p.conf")));
        CameraPane() = CameraPaneState{};
        PaneAreas().Reset();
        bar = std::make_unique<CameraPaneSideBar>();
        SetAreaRequestReceiverForTesting(&recorder);
        camera.exposure().PutAutoExposure(0);
        camera.PutResolutionIndex(2);
        content.reset(CreateCameraPaneContent(nullptr));
        view = CameraPaneView();
        // A fatal failure here makes the framework skip the test body but still run TearDown, so
        // the body can use view and dialog without checks.
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(camera.Start(nullptr));
        CameraHandOver handOver;
        handOver.camera = &camera;
        handOver.sourceKind = 1;
        handOver.model = &camera.model();
        bar->SetCamera(handOver);
        dialog = qobject_cast<CCameraHistogramDlg*>(view->Dialog(CameraDialog::Histogram));
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // The widgets go first, while the camera still exists, and the receiver is cleared before
        // recorder is destroyed. view and dialog must not be used after this.
        content.reset();
        camera.Stop();
        SetAreaRequestReceiverForTesting(nullptr);
        CameraPane() = CameraPaneState{};
        PaneAreas().Reset();
    }
    SideBarGroupBox* Group(SidebarGroup id) const {
        for (SideBarGroupBox* g : view->Groups())
            if (g->groupId() == int(id))
                return g;
        return nullptr;
    }
    // Clicks the caption as a user would. The assertion leaves only this helper, so a missing
    // group is reported but the calling test goes on.
    void Toggle(SidebarGroup id) {
        SideBarGroupBox* group = Group(id);
        ASSERT_NE(group, nullptr) << int(id);
        group->findChild<QToolButton*>("caption")->click();
    }
    // Runs the event loop until the predicate holds or 20 seconds pass. The predicate is evaluated
    // once more at the end, so a condition met during the last round still counts.
    template <class Pred> static bool Pump(Pred pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }
    template <class T> T* Control(int id) const { return qobject_cast<T*>(dialog->Control(id)); }
    // Entries 0 to 3 are the low levels and 4 to 7 the high ones, so channel i has its pair at i
    // and i + 4.
    std::array<std::uint16_t, 8> CameraLevels() {
        std::array<std::uint16_t, 8> v{};
        camera.levels().GetLevels(v.data(), v.data() + 4);
        return v;
    }

    QTemporaryDir dir;
    PostRecorder recorder;
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    std::unique_ptr<CameraPaneSideBar> bar;
    std::unique_ptr<QWidget> content;
    CameraSideBarView* view = nullptr;
    CCameraHistogramDlg* dialog = nullptr;
};

TEST_F(HistogramGroupTest, StreamRunsOnlyWhileTheGroupIsExpanded) {
    // Active and streaming are separate: with a camera the graph is active even while the
    // collapsed group receives nothing.
    EXPECT_TRUE(dialog->graph().active());
    EXPECT_FALSE(dialog->streaming()) << "the group starts collapsed";
    Toggle(SidebarGroup::Histogram);
    EXPECT_TRUE(dialog->streaming());
    ASSERT_TRUE(Pump([&] { return dialog->graph().histogramsReceived() >= 2; }));
    std::uint64_t pixels = 0;
    // Each pixel lands in one bin, so the counts must add up to width times height.
    for (std::uint32_t c : dialog->graph().histograms().counts[3])
        pixels += c;
    const Resolution size = camera.CurrentSize();
    EXPECT_EQ(pixels, std::uint64_t(size.width) * size.height);

    Toggle(SidebarGroup::Histogram);
    EXPECT_FALSE(dialog->streaming());
    const std::uint64_t counted = camera.histogramsCounted();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(camera.histogramsCounted(), counted) << "the camera stopped counting";

    // Expanding again starts it again; a hand-over of no camera stops it and disables the group.
    Toggle(SidebarGroup::Histogram);
    EXPECT_TRUE(dialog->streaming());
    bar->SetCamera(CameraHandOver{});
    EXPECT_FALSE(dialog->streaming());
    EXPECT_FALSE(dialog->graph().active());
    EXPECT_FALSE(Control<QLineEdit>(1039)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(1035)->isEnabled());
}

TEST_F(HistogramGroupTest, TypedLevelsDefaultsAutoAndGrey) {
    EXPECT_EQ(Control<QComboBox>(1106)->count(), 4);
    EXPECT_EQ(Control<QComboBox>(1106)->currentIndex(), 3) << "all colours";
    EXPECT_EQ(Control<QLineEdit>(1039)->text(), "0");
    EXPECT_EQ(Control<QLineEdit>(1041)->text(), "255");

    // 300 is limited to 255. With all colours selected the entry goes to the first three low
    // levels and leaves the fourth at 0.
    Control<QLineEdit>(1039)->setText("300");
    dialog->ApplyLevelEntry(true);
    EXPECT_EQ(CameraLevels(), (std::array<std::uint16_t, 8>{255, 255, 255, 0, 255, 255, 255, 255}));
    // Limiting -5 to the range would give 0, so the 255 that remains shows the entry was dropped.
    Control<QLineEdit>(1039)->setText("-5");
    dialog->ApplyLevelEntry(true);
    EXPECT_EQ(CameraLevels()[0], 255) << "a signed entry changes nothing";
    Control<QPushButton>(1054)->click();
    EXPECT_EQ(CameraLevels(), (std::array<std::uint16_t, 8>{0, 0, 0, 0, 255, 255, 255, 255}));

    // Red from 10 to 200, then 230 typed in Left.
    Control<QComboBox>(1106)->setCurrentIndex(2);
    dialog->OnChannelChanged();
    Control<QLineEdit>(1039)->setText("10");
    dialog->ApplyLevelEntry(true);
    Control<QLineEdit>(1041)->setText("200");
    dialog->ApplyLevelEntry(false);
    // 230 is above red's high level of 200, so the two are exchanged: low becomes 200, high 230,
    // and the Left box is rewritten to match.
    Control<QLineEdit>(1039)->setText("230");
    dialog->ApplyLevelEntry(true);
    EXPECT_EQ(CameraLevels()[2], 200);
    EXPECT_EQ(CameraLevels()[6], 230);
    EXPECT_EQ(Control<QLineEdit>(1039)->text(), "200");

    // Auto chooses levels from the newest frame.
    ASSERT_TRUE(Pump([&] { return camera.LatestFrame() != nullptr; }));
    // Defaults first puts the levels at 0 and 255, so a narrower range afterwards can only come
    // from Auto.
    Control<QPushButton>(1054)->click();
    Control<QPushButton>(1035)->click();
    const auto levels = CameraLevels();
    EXPECT_TRUE(levels[0] > 0 || levels[4] < 255) << "the slide does not fill the whole range";

    // The camera switches to grey: the list holds grey only and the graph shows it.
    camera.PutGreyMode(1);
    ASSERT_TRUE(Pump([&] { return Control<QComboBox>(1106)->count() == 1; }));
    EXPECT_EQ(dialog->graph().channel(), HistogramChannel::Grey);
    EXPECT_TRUE(dialog->graph().grey());
}

TEST_F(HistogramGroupTest, ExpandingGroupsPostsAreaRequests) {
    // Delivers requests still queued from SetUp so that clear removes them too; otherwise they
    // would turn up in the compared list.
    QCoreApplication::processEvents();
    recorder.posts.clear();
    Toggle(SidebarGroup::Roi);
    Toggle(SidebarGroup::Histogram);
    Toggle(SidebarGroup::Roi);
    QCoreApplication::processEvents();
    const int area = msg::MSG_SHOW_CAMERA_AREA;
    const int roi = int(CameraArea::Roi);
    // Opening and closing Roi posts 1 and then 0; the histogram toggle between them posts nothing.
    EXPECT_EQ(recorder.posts, (std::vector<Post>{{area, 1, roi}, {area, 0, roi}}));
}

// Counts the calls that register or withdraw callbacks.
class CountingCamera : public SimulatedCamera {
public:
    // The wrappers are members, so they are fully built when this body puts them in place of the
    // levels and picture groups.
    CountingCamera() : SimulatedCamera(MicroscopeModel(), SimSceneKind::MicroscopeSlide) {
        CameraGroups groups = OfferedGroups();
        InterposeGroup(groups, &CameraGroups::levels, countingLevels_);
        InterposeGroup(groups, &CameraGroups::picture, countingPicture_);
        OfferGroups(groups);
    }
    int histogramCalls = 0, colourCalls = 0;

private:
    struct CountingLevels : ForwardingLevelControls {
        explicit CountingLevels(int& calls) : calls(calls) {}
        // Registering and withdrawing both go through this setter, so one registration followed by
        // a withdrawal counts 2. The call is still forwarded, so the camera behaves as usual.
        int SetHistogramCallback(HistogramCallback cb) override {
            ++calls;
            return ForwardingLevelControls::SetHistogramCallback(std::move(cb));
        }
        int& calls;
    };
    struct CountingPicture : ForwardingPictureControls {
        explicit CountingPicture(int& calls) : calls(calls) {}
        int SetColorModeCallback(NoticeCallback cb) override {
            ++calls;
            return ForwardingPictureControls::SetColorModeCallback(std::move(cb));
        }
        int& calls;
    };
    CountingLevels countingLevels_{histogramCalls};
    CountingPicture countingPicture_{colourCalls};
};

// A camera handed over while the group was not shown never detached the dialog; the dialog then
// never calls the old camera again (it may be gone) and takes the new one.
TEST(HistogramGroupCameras, ACameraNotDetachedIsForgottenNotCalled) {
    PaneAreas().Reset();
    PaneAreas().TakeInitial(AreaFacts{}, [](SidebarGroup) { return 0; }); // histogram expanded
    CountingCamera first, second;
    CameraContext context;
    context.sourceKind = 1;
    context.camera = &first;
    auto dialog = MakeCameraDialog(CameraDialog::Histogram, context);
    auto* histogram = qobject_cast<CCameraHistogramDlg*>(dialog.get());
    ASSERT_NE(histogram, nullptr);
    EXPECT_TRUE(histogram->streaming());
    EXPECT_EQ(first.histogramCalls, 1);
    EXPECT_EQ(first.colourCalls, 1);

    // The context moves on to the second camera with no OnCameraDetach in between, which is the
    // case under test.
    context.camera = &second;
    histogram->OnCameraUpdate();
    EXPECT_EQ(first.histogramCalls, 1) << "the old camera is not called";
    EXPECT_EQ(first.colourCalls, 1);
    EXPECT_EQ(second.histogramCalls, 1);
    EXPECT_EQ(second.colourCalls, 1);

    // A detach withdraws from the camera it streams from.
    histogram->OnCameraDetach();
    EXPECT_EQ(second.histogramCalls, 2);
    EXPECT_EQ(second.colourCalls, 2);
    EXPECT_FALSE(histogram->streaming());
    dialog.reset();
    EXPECT_EQ(second.histogramCalls, 2) << "destruction calls no camera";
    PaneAreas().Reset();
}

} // namespace
