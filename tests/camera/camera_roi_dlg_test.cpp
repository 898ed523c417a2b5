// Which cameras the ROI group serves, per kind of camera and bridge chip, and what a running
// recording leaves enabled.

#include "camera/camera_session.h"
#include "camera/trigger_state.h"
#include "document/live_geometry.h"
#include "platform/activity_flags.h"
#include "video_device_group_fixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Adds shared state to the device fixture: the live geometry and the trigger state are global, so
// a case could leak into the next test without the reset in TearDown.
class CameraRoiGroupTest : public VideoDeviceGroupTest {
protected:
    void TearDown() override {
        VideoDeviceGroupTest::TearDown();
        ResetLiveGeometry();
        CurrentTriggerState() = TriggerState{};
    }
    bool ApplyEnabled() { return dialog->Control(1464)->isEnabled(); }
    bool WidthEnabled() { return dialog->Control(1572)->isEnabled(); }
};

TEST_F(CameraRoiGroupTest, TheGroupServesNativeCamerasWithARoiAndDevicesWithAnNxpOrSamChip) {
    struct Case {
        const char* id;
        int kind, chipFlags;
        bool roiSupported;
        bool served;
    };
    const Case cases[] = {
        {"sim:uvc", 3, 0, false, false},
        {"sim:uvc-fbs", 3, ChipFlag::Fbs, false, false},
        {"sim:uvc-nxp", 3, ChipFlag::Nxp | ChipFlag::NxpLevel2, true, true},
        {"sim:uvc-sam", 3, ChipFlag::Sam, true, true},
        {"sim:network", 2, 0, false, false},
        {"sim:plain", 1, 0, true, true},
        {"sim:plain", 1, 0, false, false},
    };
    for (const Case& c : cases) {
        Reopen();
        // Set after Reopen and before OpenKind, so that the new dialog already finds it when it is
        // built.
        LiveGeometry().roiSupported = c.roiSupported;
        OpenKind(c.id, c.kind, c.chipFlags, 1, CameraDialog::Roi);
        // A native camera needs its interface in the context as well. It is filled in by hand
        // here, and OnCameraUpdate makes the dialog look again.
        if (c.kind == 1)
            context.camera = vcore_get_interface(capture);
        dialog->OnCameraUpdate();
        EXPECT_EQ((std::pair{ApplyEnabled(), WidthEnabled()}), (std::pair{c.served, c.served}))
            << c.id << " ROI supported " << c.roiSupported;
        // isVisibleTo tells whether the control would show along with the dialog, so the dialog
        // need not be on screen.
        EXPECT_EQ(dialog->Control(1141)->isVisibleTo(dialog.get()), c.served) << c.id;
    }
}

// For a native camera a recording, a time lapse or a running trigger sequence turns Apply off,
// while a pending still does not. Devices with an nxp or sam chip keep it on even while recording.
TEST_F(CameraRoiGroupTest, ARecordingHoldsANativeCamerasRoiButNotABridgeChips) {
    struct Case {
        const char* id;
        int kind, chipFlags;
        std::uint32_t activity;
        bool triggerRun;
        bool enabled;
    };
    const Case cases[] = {
        {"sim:plain", 1, 0, 0, false, true},
        {"sim:plain", 1, 0, ActivityRecording, false, false},
        {"sim:plain", 1, 0, ActivityTimeLapse, false, false},
        {"sim:plain", 1, 0, ActivityStillPending, false, true},
        {"sim:plain", 1, 0, 0, true, false},
        {"sim:uvc-nxp", 3, ChipFlag::Nxp, ActivityRecording, false, true},
        {"sim:uvc-sam", 3, ChipFlag::Sam, ActivityRecording | ActivityTimeLapse, false, true},
    };
    for (const Case& c : cases) {
        Reopen();
        LiveGeometry().roiSupported = true;
        CurrentTriggerState() = TriggerState{};
        if (c.triggerRun)
            CurrentTriggerState() = {TriggerMode::Software, kTriggerSequenceRun, false};
        OpenKind(c.id, c.kind, c.chipFlags, 1, CameraDialog::Roi);
        context.activityFlags = c.activity;
        // The notice names ActivityRecording in every case, even when the context has no activity.
        // The first case stays enabled, so the state must come from the context and not from the
        // notice.
        dialog->OnActivityFlags(true, c.activity | ActivityRecording);
        EXPECT_EQ(ApplyEnabled(), c.enabled)
            << c.id << " activity " << c.activity << " trigger " << c.triggerRun;
    }
}

} // namespace
