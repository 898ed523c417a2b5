/*
 * Runs the cooling group against a simulated astronomy camera, covering the target temperature,
 * the cooler switch, the power readout, the fan and the refresh timer. Input goes through the
 * dialog's controls and the outcome is read from the camera, the labels or a list of captured
 * notices. The temperature unit is a global setting, so the fixture restores it around each test.
 * The cooler has to be switched on before a typed target can be applied.
 */
#include "camera/ui/camera_cool_dlg.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/side_bar_group.h"
#include "platform/app_settings.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/lngx/lngx.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// A cooled camera whose model the test chooses.
class CoolingGroupTest : public ::testing::Test {
protected:
    // Notices are collected in a list in place of message boxes, which would wait for a user.
    void SetUp() override {
        MutableAppSettings().centigrade = true;
        SetCameraNoticeHandlerForTesting(
            [this](QWidget*, QMessageBox::Icon, const QString& text) { notices.push_back(text); });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        SetCameraNoticeHandlerForTesting({});
        MutableAppSettings().centigrade = true;
    }
    // Builds the camera with the given capability bits cleared; by default the model keeps them
    // all.
    void Open(std::uint64_t dropCaps = 0) {
        CameraModel model = SimulatedCamera::AstronomyModel();
        model.flags &= ~dropCaps;
        camera = std::make_unique<SimulatedCamera>(model, SimSceneKind::StarField);
        context.sourceKind = 1;
        context.camera = camera.get();
        dialog = MakeCameraDialog(CameraDialog::Cooling, context);
    }
    template <class T> T* Control(int id) { return qobject_cast<T*>(dialog->Control(id)); }
    // The camera's target in tenths of a degree Celsius, whatever unit the user sees: 300 means
    // 30.0.
    short Target() {
        short tenths = 0;
        camera->cooling().GetTargetTemperature(&tenths);
        return tenths;
    }
    // Types a target and applies it with Return.
    void Type(const char* text) {
        // Qt's setText does not emit textEdited, so the signal is sent by hand to look like
        // typing. It has to come before the click, because a disabled button ignores click().
        auto* edit = Control<QLineEdit>(1039);
        edit->setText(QString::fromLatin1(text));
        emit edit->textEdited(edit->text());
        Control<QPushButton>(1092)->click();
    }

    std::unique_ptr<SimulatedCamera> camera;
    CameraContext context;
    // Declared after the camera and the context, so it is destroyed before the objects it works
    // with.
    std::unique_ptr<CCameraBaseDlg> dialog;
    std::vector<QString> notices;
};

TEST_F(CoolingGroupTest, TypedTargetsInCelsiusAndFahrenheit) {
    Open();
    Control<QRadioButton>(1215)->click();
    int on = 0;
    camera->cooling().GetCooler(&on);
    ASSERT_EQ(on, 1);
    struct Case {
        bool celsius;
        const char* text;
        short stored; // the camera's target afterwards
        // Null means no notice, C and F select the range text in that unit, and other text means
        // the invalid input message.
        const char* notice;
    };
    const QString celsiusRange = lngx_string("ids_tecoutofrange").arg(-30.0).arg(30.0);
    const QString fahrenheitRange = lngx_string("ids_tecoutofrange").arg(-22.0).arg(86.0);
    // The cases run in order on one camera, so a rejected entry must leave the previous target:
    // 12x keeps the -300 stored just before. Fahrenheit is converted first: 86 gives (86 - 32) * 5
    // / 9 = 30.0, stored as 300, while 87 is about 30.6 and out of range. 30.05 is accepted as
    // 300, and empty text changes nothing without a notice.
    const Case cases[] = {
        {true, "30.05", 300, nullptr}, {true, "30.1", 300, "C"},     {true, "-30.0", -300, nullptr},
        {true, "12x", -300, "input"},  {true, "", -300, nullptr},    {false, "86", 300, nullptr},
        {false, "87", 300, "F"},       {false, "14", -100, nullptr},
    };
    for (const Case& c : cases) {
        MutableAppSettings().centigrade = c.celsius;
        notices.clear();
        Type(c.text);
        EXPECT_EQ(Target(), c.stored) << c.text;
        const QString expected = !c.notice                        ? QString()
                                 : QLatin1String(c.notice) == "C" ? celsiusRange
                                 : QLatin1String(c.notice) == "F" ? fahrenheitRange
                                                                  : lngx_string("ids_inputv");
        EXPECT_EQ(notices.empty() ? QString() : notices.front(), expected) << c.text;
        EXPECT_FALSE(Control<QPushButton>(1092)->isEnabled()) << "Apply ends disabled";
    }
    // Whole numbers passed as doubles format without a decimal part, so both calls give the same
    // text.
    EXPECT_EQ(fahrenheitRange, lngx_string("ids_tecoutofrange").arg(-22).arg(86));
}

TEST_F(CoolingGroupTest, SwitchTargetAndPower) {
    Open();
    auto* on = Control<QRadioButton>(1215);
    auto* edit = Control<QLineEdit>(1039);
    auto* apply = Control<QPushButton>(1092);
    EXPECT_TRUE(Control<QRadioButton>(1140)->isChecked());
    EXPECT_FALSE(edit->isEnabled());
    // The stored target is shown even while the cooler is off and the field cannot be edited.
    EXPECT_EQ(edit->text(), "-10.0");
    EXPECT_EQ(Control<QLabel>(1184)->text(), "0%");

    // Typing while the cooler is off leaves Apply off; switching on afterwards enables it.
    edit->setText(QStringLiteral("5"));
    emit edit->textEdited(edit->text());
    EXPECT_FALSE(apply->isEnabled());
    on->click();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(Control<QLabel>(1184)->text(), "100.0%") << "pulling down from ambient at full drive";
    Control<QRadioButton>(1140)->click();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(Control<QLabel>(1184)->text(), "0%");

    auto* fan = Control<QSlider>(1409);
    EXPECT_TRUE(fan->isEnabled());
    // The upper end of the fan slider comes from the camera model, not from a fixed number.
    EXPECT_EQ(fan->maximum(), camera->model().maxFanSpeed);
    fan->setValue(3);
    int speed = 0;
    camera->cooling().GetFanSpeed(&speed);
    EXPECT_EQ(speed, 3);
}

TEST_F(CoolingGroupTest, CoolerWithoutSwitchAndUnitLabel) {
    // Without a switch the cooler counts as permanently on: the On button is checked, but neither
    // button can be used.
    Open(CameraCaps::CoolerSwitch | CameraCaps::Fan);
    auto* on = Control<QRadioButton>(1215);
    EXPECT_TRUE(on->isChecked());
    EXPECT_FALSE(on->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(1140)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(1039)->text().isEmpty());
    EXPECT_FALSE(Control<QLineEdit>(1039)->isEnabled());
    EXPECT_EQ(Control<QLabel>(1184)->text(), "100%");
    EXPECT_FALSE(Control<QSlider>(1409)->isEnabled());

    auto* cooling = static_cast<CCameraCoolDlg*>(dialog.get());
    auto* label = Control<QLabel>(1182);
    const QString translated = lngx_string("IDD_CAMERACOOL.1182");
    // An untranslated string comes back as its own key, so the label then keeps its built-in text.
    const QString kept = translated.startsWith("IDD_") ? QStringLiteral("Target Temperature:") : translated;
    // The unit goes in front of the last colon, so "Target Temperature:" ends in the bracketed
    // unit followed by the colon.
    const QString withC = kept.left(kept.lastIndexOf(':')) + "(" + lngx_string("ids_ucelsius") + "):";
    EXPECT_EQ(label->text(), withC);
    // Switching to Fahrenheit and back must rebuild the label from its plain text; appending to
    // the current text would leave two units.
    MutableAppSettings().centigrade = false;
    cooling->UpdateUnitLabel();
    MutableAppSettings().centigrade = true;
    cooling->UpdateUnitLabel();
    EXPECT_EQ(label->text(), withC) << "units never pile up";
}

TEST_F(CoolingGroupTest, WithoutCameraEverythingIsEmptyAndDisabled) {
    Open();
    // The dialog sees this change through the context when it is told to update, so the camera can
    // vanish while the group is open.
    context.sourceKind = 0;
    context.camera = nullptr;
    dialog->OnCameraUpdate();
    for (int id : {1215, 1140, 1039, 1092, 1409})
        EXPECT_FALSE(dialog->Control(id)->isEnabled()) << id;
    EXPECT_TRUE(Control<QLineEdit>(1039)->text().isEmpty());
    EXPECT_TRUE(Control<QLabel>(1184)->text().isEmpty());
    // Called directly because the Apply button is disabled; with no camera it must return quietly.
    static_cast<CCameraCoolDlg*>(dialog.get())->ApplyTarget();
    EXPECT_TRUE(notices.empty());
}

TEST_F(CoolingGroupTest, TimerRefreshesOnlyAnExpandedGroup) {
    Open();
    Control<QRadioButton>(1215)->click();
    auto* power = Control<QLabel>(1184);
    auto* cooling = static_cast<CCameraCoolDlg*>(dialog.get());
    // A marker text that survives only if the timer call does not rewrite the label.
    power->setText(QStringLiteral("stale"));
    cooling->OnRefreshTimer();
    EXPECT_EQ(power->text(), "stale") << "not placed in the side bar";
    SideBarGroupBox group(int(SidebarGroup::Cooling), QStringLiteral("Cooling"));
    group.SetContent(dialog.get());
    group.SetCollapsed(true);
    // The dialog now sits in a group, but a collapsed one, so the refresh is still skipped.
    cooling->OnRefreshTimer();
    EXPECT_EQ(power->text(), "stale");
    group.SetCollapsed(false);
    cooling->OnRefreshTimer();
    EXPECT_EQ(power->text(), "100.0%");
    // The fixture's pointer still owns the dialog, so it is taken out before the local group is
    // destroyed.
    group.TakeContent();
}

} // namespace
