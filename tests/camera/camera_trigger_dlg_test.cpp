/*
 * Drives the trigger dialog against a simulated camera that records each software trigger.
 * Choosing a source and a mode writes the camera's trigger option, a run button starts a run, and
 * OnTriggerFrame, called by hand here in place of arriving frames, moves that run on or ends it.
 * Progress is kept in the global TriggerState, which the fixture resets around each test.
 */
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_trigger_dlg.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/lngx/lngx.h"
#include "support/camera_group_forwarders.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountingTriggerCamera : public SimulatedCamera {
public:
    // The groups are held by value, so the changed copy has to be offered again to take effect.
    // Members are already constructed when this body runs, which makes countingTrigger_ ready for
    // use.
    CountingTriggerCamera() : SimulatedCamera(Model(), SimSceneKind::MicroscopeSlide) {
        CameraGroups groups = OfferedGroups();
        InterposeGroup(groups, &CameraGroups::trigger, countingTrigger_);
        OfferGroups(groups);
    }
    // Static because the base constructor needs the model before this object exists.
    static CameraModel Model() {
        CameraModel m = MicroscopeModel();
        m.flags |= CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal;
        return m;
    }
    // Must stay declared before countingTrigger_, which binds a reference to it.
    std::vector<int> triggers;

private:
    struct CountingTrigger : ForwardingTriggerControls {
        explicit CountingTrigger(std::vector<int>& triggers) : triggers(triggers) {}
        // Notes the count and then passes the call on, so the simulated camera still acts on the
        // trigger.
        int Trigger(int count) override {
            triggers.push_back(count);
            return ForwardingTriggerControls::Trigger(count);
        }
        std::vector<int>& triggers;
    };
    CountingTrigger countingTrigger_{triggers};
};

class TriggerGroupTest : public ::testing::Test {
protected:
    // The context is filled in before the dialog is made, since the dialog takes its camera and
    // model from it.
    void SetUp() override {
        CurrentTriggerState() = TriggerState{};
        context.sourceKind = 1;
        context.camera = &camera;
        context.model = camera.model();
        dialog = MakeCameraDialog(CameraDialog::Trigger, context);
        group = qobject_cast<CCameraTriggerDlg*>(dialog.get());
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override { CurrentTriggerState() = TriggerState{}; }
    template <class T> T* Control(int id) { return qobject_cast<T*>(dialog->Control(id)); }
    int TriggerOption() {
        // Stays -1 if the option cannot be read, which matches none of the expected modes 0, 1 and
        // 2.
        int v = -1;
        camera.GetOption(CameraOption::TriggerMode, &v);
        return v;
    }

    // Members are destroyed in reverse order, so the dialog goes before the context and the camera
    // that the context points to. The group pointer owns nothing.
    CountingTriggerCamera camera;
    CameraContext context;
    std::unique_ptr<CCameraBaseDlg> dialog;
    CCameraTriggerDlg* group = nullptr;
};

TEST_F(TriggerGroupTest, OpensInVideoModeWithItsControlsLabelledAndFilled) {
    EXPECT_TRUE(Control<QRadioButton>(1162)->isChecked());
    EXPECT_FALSE(Control<QPushButton>(1467)->isEnabled()) << "no runs in video mode";
    EXPECT_TRUE(Control<QWidget>(1129)->isEnabled()) << "the nested auto exposure";
    EXPECT_EQ(Control<QComboBox>(1147)->count(), int(camera.model().resolutions.size()));
    EXPECT_EQ(Control<QComboBox>(1496)->count(), 6)
        << "a camera with I/O lines lists its inputs and software";
    EXPECT_EQ(Control<QComboBox>(1166)->itemText(1), QStringLiteral("RAW"));
    EXPECT_EQ(Control<QLineEdit>(1434)->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>(1480)->text(), QStringLiteral("20"));
}

TEST_F(TriggerGroupTest, SoftwareSingleRunTriggersOnceAndEndsWithItsFrame) {
    Control<QComboBox>(1496)->setCurrentIndex(5); // software
    Control<QRadioButton>(1461)->click();
    EXPECT_EQ(TriggerOption(), 1);
    EXPECT_EQ(CurrentTriggerState().mode, TriggerMode::Software);
    EXPECT_FALSE(Control<QWidget>(1129)->isEnabled()) << "video exposure is off in trigger mode";
    EXPECT_TRUE(Control<QWidget>(1142)->isEnabled()) << "the gain serves the runs";
    // Another part of the dialog may enable this control for its own reasons; the lock of trigger
    // mode has to win over that.
    group->findChild<QWidget*>(QStringLiteral("1132"))->setEnabled(true); // the exposure group's own update
    EXPECT_FALSE(Control<QWidget>(1132)->isEnabled()) << "video exposure stays off in trigger mode";
    // The field is in milliseconds, so 5 reaches the camera as the 5000 microseconds read back
    // below.
    Control<QLineEdit>(1480)->setText(QStringLiteral("5"));
    Control<QPushButton>(1467)->click();
    EXPECT_EQ(camera.triggers, std::vector<int>{1});
    unsigned us = 0;
    camera.trigger().GetTriggerExposure(TriggerExposureKind::Trigger, &us);
    EXPECT_EQ(us, 5000u);
    EXPECT_EQ(CurrentTriggerState().runState, 1);
    EXPECT_FALSE(Control<QPushButton>(1468)->isEnabled()) << "Loop waits for the single run";
    // The frame ends the run, not the trigger call: until here the state stays 1 and Loop is
    // blocked.
    group->OnTriggerFrame();
    EXPECT_EQ(CurrentTriggerState().runState, 0);
    EXPECT_EQ(Control<QPushButton>(1467)->text(), QStringLiteral("Single"));

    Control<QRadioButton>(1162)->click();
    EXPECT_EQ(TriggerOption(), 0);
}

TEST_F(TriggerGroupTest, ExternalSourceWritesModeAndSourceAndLeavesRunsToMix) {
    Control<QComboBox>(1496)->setCurrentIndex(1); // GPIO0
    Control<QRadioButton>(1461)->click();
    // Option value 2 stands for an external source, where software triggering gave 1.
    EXPECT_EQ(TriggerOption(), 2);
    int source = -1;
    // One below TriggerSource is the request that reads the source back; entry 1 of the list was
    // stored as source 1.
    camera.trigger().IoControl(0, CameraIo::TriggerSource - 1, 0, &source);
    EXPECT_EQ(source, 1);
    EXPECT_FALSE(Control<QPushButton>(1467)->isEnabled()) << "no software triggers without mix";
    EXPECT_TRUE(Control<QPushButton>(1471)->isEnabled()) << "a sequence counts external frames";
}

TEST_F(TriggerGroupTest, SequenceOfFiveThroughTheButtons) {
    Control<QComboBox>(1496)->setCurrentIndex(5);
    Control<QRadioButton>(1461)->click();
    Control<QLineEdit>(1474)->setText(QStringLiteral("5"));
    Control<QPushButton>(1471)->click();
    EXPECT_EQ(Control<QPushButton>(1471)->text(), lngx_string("ids_stop"));
    // The run is made of five triggers of one frame each, not one trigger of five, and the fifth
    // frame ends it without a sixth trigger.
    for (int i = 0; i < 5; ++i)
        group->OnTriggerFrame();
    EXPECT_EQ(camera.triggers, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(CurrentTriggerState().runState, 0);
    EXPECT_EQ(Control<QPushButton>(1471)->text(), QStringLiteral("Sequence"));
}

} // namespace
