/*
 * Checks that the flip and rotate groups keep their buttons, the camera's settings and the posted
 * messages in step. A test builds a dialog on a CameraContext, clicks controls by numeric id and
 * reads the simulated camera back; other changes reach the dialog as a changed context followed by
 * a call such as OnCameraUpdate or OnActivityFlags. The message target and the rotation applier
 * are global, so the fixtures clear what their tests set. A second fixture repeats the flip checks
 * on a network camera.
 */
#include "camera/rotation_buttons.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/camera_rotate_dlg.h"
#include "platform/activity_flags.h"
#include "platform/messages.h"
#include "posted_message_log.h"
#include "sdk/camera/net_camera.h"
#include "sdk/camera/sim_camera.h"
#include "video_device_group_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class FlipRotateTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCameraMessageTarget(&log);
        context.sourceKind = 1;
        context.camera = &camera;
    }
    void TearDown() override {
        SetCameraMessageTarget(nullptr);
        // The rotation test installs a lambda that captures its own locals by reference; left in
        // place, it would dangle into the next test.
        CCameraRotateDlg::SetRotationApplierForTesting({});
    }
    std::vector<std::pair<int, std::intptr_t>> Posted() { return log.Take(); }

    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraContext context;
    MessageLog log;
};

TEST_F(FlipRotateTest, FlipsReachTheCameraAndAnnounceThemselves) {
    // Set before the dialog exists, so the checked vertical box shows that the dialog has read the
    // camera.
    camera.geometry().PutVFlip(1);
    auto dialog = MakeCameraDialog(CameraDialog::Flip, context);
    auto* horizontal = qobject_cast<QCheckBox*>(dialog->Control(1396));
    auto* vertical = qobject_cast<QCheckBox*>(dialog->Control(1398));
    EXPECT_FALSE(horizontal->isChecked());
    EXPECT_TRUE(vertical->isChecked()) << "read from the camera";

    using Messages = std::vector<std::pair<int, std::intptr_t>>;
    struct Click {
        QCheckBox* box;
        int hflip, vflip;
        Messages posted;
    };
    // The steps build on each other: from horizontal 0 and vertical 1 the camera goes to 1,1, then
    // 1,0, then 0,0. The message value names the box clicked, 1 for horizontal and 2 for vertical.
    const Click clicks[] = {{horizontal, 1, 1, {{msg::MSG_FLIP_CHANGED, 1}}},
                            {vertical, 1, 0, {{msg::MSG_FLIP_CHANGED, 2}}},
                            {horizontal, 0, 0, {{msg::MSG_FLIP_CHANGED, 1}}}};
    for (const Click& c : clicks) {
        c.box->click();
        int h = -1, v = -1;
        camera.geometry().GetHFlip(&h);
        camera.geometry().GetVFlip(&v);
        EXPECT_EQ(h, c.hflip);
        EXPECT_EQ(v, c.vflip);
        EXPECT_EQ(Posted(), c.posted);
    }
    // Changed behind the dialog's back, so the box is stale until the preset call; that call posts
    // a single message with value 0 instead of one per box.
    camera.geometry().PutHFlip(1);
    dialog->OnPresetLoaded(false);
    EXPECT_TRUE(horizontal->isChecked());
    EXPECT_EQ(Posted(), (Messages{{msg::MSG_FLIP_CHANGED, 0}})) << "a preset re-reads the flips";

    // A capture device without a camera object: usable boxes, but nothing of ours to write.
    context.sourceKind = 3;
    context.camera = nullptr;
    dialog->OnCameraUpdate();
    EXPECT_TRUE(horizontal->isEnabled());
    vertical->click();
    EXPECT_TRUE(Posted().empty());
    // The camera pointer is null in both cases, so the source kind decides: 3 leaves the boxes
    // enabled, 0 disables them.
    context.sourceKind = 0;
    dialog->OnCameraUpdate();
    EXPECT_FALSE(horizontal->isEnabled());
}

TEST_F(FlipRotateTest, RotationButtonMasks) {
    struct Case {
        int angle;
        std::uint32_t activity;
        bool trigger;
        // Entry i is the button for i times 90 degrees. During an activity that fixes the frame
        // size, only angles 0 or 180 degrees away from the current one stay enabled: at 270 that
        // is entries 1 and 3. A set trigger overrides this and disables all four.
        std::array<bool, 4> enabled;
    };
    const Case cases[] = {
        {90, ActivityRecording, false, {false, true, false, true}},
        {270, ActivityLiveStacking, false, {false, true, false, true}},
        {0, ActivityRecording, false, {true, false, true, false}},
        {180, ActivityStillPending | ActivityBroadcasting, false, {true, false, true, false}},
        {90, ActivityTimeLapse, false, {true, true, true, true}}, // time lapse keeps any size
        {0, 0, false, {true, true, true, true}},
        {0, 0, true, {false, false, false, false}},
        {90, ActivityLiveEdf | ActivityLiveStitching, true, {false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotationButtonsEnabled(c.angle, c.activity, c.trigger), c.enabled)
            << c.angle << " " << c.activity;
    EXPECT_EQ(RotationButtonIndex(270), 3);
    EXPECT_EQ(RotationButtonIndex(45), -1);
}

TEST_F(FlipRotateTest, RotationGroupFollowsTheCamera) {
    std::vector<std::pair<unsigned, bool>> applied;
    // Takes the place of the real applier: it logs each request, then writes to the camera only if
    // forced or if the angle differs.
    CCameraRotateDlg::SetRotationApplierForTesting([&](unsigned degrees, bool force) {
        applied.emplace_back(degrees, force);
        int current = 0;
        camera.GetOption(CameraOption::Rotation, &current);
        if (force || unsigned(current) != degrees)
            camera.PutOption(CameraOption::Rotation, int(degrees));
    });
    auto dialog = MakeCameraDialog(CameraDialog::Rotate, context);
    // Ordered by angle, not by id, so button(1) is 90 degrees and button(3) is 270.
    const int ids[4] = {1197, 1207, 1206, 1029};
    auto button = [&](int i) { return qobject_cast<QAbstractButton*>(dialog->Control(ids[i])); };
    EXPECT_TRUE(button(0)->isChecked());
    EXPECT_TRUE(button(0)->text().startsWith("0"));
    EXPECT_TRUE(button(3)->text().startsWith("270"));

    button(1)->click();
    int angle = 0;
    camera.GetOption(CameraOption::Rotation, &angle);
    EXPECT_EQ(angle, 90);
    EXPECT_EQ(applied.back(), (std::pair<unsigned, bool>{90, false}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(button(i)->isChecked(), i == 1) << i;

    context.activityFlags = ActivityRecording;
    dialog->OnActivityFlags(true, ActivityRecording);
    const bool whileRecording[4] = {false, true, false, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(button(i)->isEnabled(), whileRecording[i]) << i;
    context.activityFlags = 0;
    dialog->OnActivityFlags(false, ActivityRecording);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(button(i)->isEnabled()) << i;

    applied.clear();
    // The camera is already at 90, so without force the applier would skip the write.
    dialog->OnPresetLoaded(false);
    EXPECT_EQ(applied, (std::vector<std::pair<unsigned, bool>>{{90, true}})) << "a preset re-applies, forced";

    context.sourceKind = 2;
    context.camera = nullptr;
    dialog->OnCameraUpdate();
    applied.clear();
    button(2)->click();
    EXPECT_TRUE(applied.empty()) << "only native cameras rotate";
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(button(i)->isEnabled());
}

} // namespace

namespace {

// A network camera mirrors through its parameters 37 (horizontal) and 36 (vertical).
class NetworkFlipTest : public VideoDeviceGroupTest {
protected:
    void SetUp() override {
        VideoDeviceGroupTest::SetUp();
        SetCameraMessageTarget(&log);
    }
    void TearDown() override {
        SetCameraMessageTarget(nullptr);
        VideoDeviceGroupTest::TearDown();
    }
    int Param(int id) {
        int value = -1;
        Orvipan_get_Para(context.network, id, &value);
        return value;
    }
    MessageLog log;
};

TEST_F(NetworkFlipTest, ParametersNoticesAndAnnouncements) {
    OpenKind("sim:net-check", 2, 0, 1, CameraDialog::Flip);
    auto* horizontal = Control<QCheckBox>(1396);
    auto* vertical = Control<QCheckBox>(1398);
    EXPECT_EQ(Enabled({1396, 1398}), std::vector<bool>(2, true));
    struct Click {
        QCheckBox* box;
        int hflip, vflip;
        std::intptr_t announced;
    };
    const Click clicks[] = {{horizontal, 1, 0, 1}, {vertical, 1, 1, 2}, {horizontal, 0, 1, 1}};
    for (const Click& c : clicks) {
        c.box->click();
        EXPECT_EQ(Param(NetParam::HFlip), c.hflip);
        EXPECT_EQ(Param(NetParam::VFlip), c.vflip);
        // The announcement is a posted event, so it is delivered here by hand, to the log only.
        // The size is asserted before messages[0] is read, which would otherwise be out of range.
        QCoreApplication::sendPostedEvents(&log);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], std::make_pair(int(msg::MSG_FLIP_CHANGED), c.announced));
        log.messages.clear();
    }
    // The camera's own notices set the boxes; a fresh group reads both.
    dialog->OnNetParam(NetParam::HFlip, 1);
    EXPECT_TRUE(horizontal->isChecked());
    dialog->OnNetParam(NetParam::VFlip, 0);
    EXPECT_FALSE(vertical->isChecked());
    // The notices said 1 and 0 while the parameters still hold 0 and 1 from the clicks. The new
    // dialog shows 0 and 1, so a notice changes the box but is not written back.
    dialog = MakeCameraDialog(CameraDialog::Flip, context);
    EXPECT_FALSE(Control<QCheckBox>(1396)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(1398)->isChecked());
}

} // namespace
