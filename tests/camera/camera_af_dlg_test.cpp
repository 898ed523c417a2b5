// The autofocus group on the simulated camera's focus motor, and the distance a position gives.

#include "camera/focus_distance.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/focus_entry_dlg.h"
#include "controls/ui/option_page.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/sim_camera.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

TEST(FocusDistance, PositionsAndDistancesFollowTheTravel) {
    // A travel of 1000 steps covers 10000 to 30000 micrometres, which makes 20 a step: position 1
    // reads 10.02mm and position 500 reads 20.00mm.
    const FocusRange range{0, 1000, 10000, 30000};
    const std::pair<int, const char*> shown[] = {
        {500, "20.00mm"}, {0, "10.00mm"}, {1000, "30.00mm"}, {1, "10.02mm"}};
    for (const auto& [position, text] : shown)
        EXPECT_EQ(FocusDistanceText(range, position), QString::fromLatin1(text)) << position;
    // The way back takes micrometres and clamps: 5000 is nearer than the near end and gives 0,
    // 45000 is past the far end and gives 1000.
    const std::pair<int, int> positions[] = {
        {5000, 0}, {10000, 0}, {20000, 500}, {30000, 1000}, {45000, 1000}};
    for (const auto& [um, position] : positions)
        EXPECT_EQ(FocusPositionForDistance(range, um), position) << um;
}

// `camera` and `context` are declared before `dialog`, so the dialog that uses them is destroyed
// first. `slider` is the dialog's own control and is not owned here.
class AutofocusGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.sourceKind = int(CameraSourceKind::UsbCamera);
        context.camera = &camera;
        dialog = MakeCameraDialog(CameraDialog::Autofocus, context);
        slider = qobject_cast<QSlider*>(dialog->Control(1585));
        ASSERT_NE(slider, nullptr);
    }
    // Some values are shown on clickable buttons and others on labels, so both kinds are tried.
    // The id must belong to one of them, as the label cast is used without a check.
    QString Text(int id) {
        if (auto* button = qobject_cast<QAbstractButton*>(dialog->Control(id)))
            return button->text();
        return qobject_cast<QLabel*>(dialog->Control(id))->text();
    }
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(dialog->Control(id)); }
    // Asks the camera, not the dialog. The -1 start keeps a failed read from passing for position
    // 0.
    int Position() {
        int p = -1;
        camera.GetOption(CameraOption::FocusPosition, &p);
        return p;
    }

    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraContext context;
    std::unique_ptr<CCameraBaseDlg> dialog;
    QSlider* slider = nullptr;
};

TEST_F(AutofocusGroupTest, ShowsThePositionAndMovesTheMotor) {
    EXPECT_EQ(Text(1600), "20.00mm");
    EXPECT_EQ(Text(1602), "500");
    EXPECT_EQ(Text(1604), "1000");
    EXPECT_EQ(slider->value(), 500) << "the slider runs top down";
    Button(1092)->click(); // "+"
    EXPECT_EQ(Position(), 501);
    EXPECT_EQ(Text(1602), "501");
    // Moves the motor behind the dialog's back; the event on the next line is how the dialog hears
    // of it. The slider value is 1000 minus the position, which the middle, 500, could not tell:
    // position 1000 has to give 0.
    camera.PutOption(CameraOption::FocusPosition, 1000);
    dialog->OnNetParam(int(CameraEventCode::FocusMoved), 0);
    EXPECT_EQ(slider->value(), 0);
    Button(1092)->click(); // at the top end: nothing
    EXPECT_EQ(Position(), 1000);
    Button(1101)->click(); // "-"
    EXPECT_EQ(Position(), 999);
}

TEST_F(AutofocusGroupTest, AutoModeHandsTheMotorToTheCamera) {
    Button(1586)->click(); // Auto
    int mode = -1;
    camera.GetOption(CameraOption::FocusMode, &mode);
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(Button(1570)->isEnabled()) << "no one-push search while focusing continuously";
    Button(1587)->click(); // Manual
    camera.GetOption(CameraOption::FocusMode, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(slider->isEnabled());
}

TEST_F(AutofocusGroupTest, CameraWithoutAutofocusDisablesEverything) {
    CameraModel model = SimulatedCamera::MicroscopeModel();
    model.flags &= ~CameraCaps::Autofocus;
    SimulatedCamera plain(model, SimSceneKind::MicroscopeSlide);
    // The dialog reads the camera through this context, so swapping the pointer and calling
    // OnCameraUpdate is enough to show another camera. Without autofocus the distance button keeps
    // just its unit and the maximum reads 0.
    context.camera = &plain;
    dialog->OnCameraUpdate();
    EXPECT_EQ(Text(1581), "mm");
    EXPECT_EQ(Text(1604), "0");
    for (int id : {1585, 1092, 1101, 1570, 1556, 1586, 1587})
        EXPECT_FALSE(dialog->Control(id)->isEnabled()) << id;
}

} // namespace

// A click on the distance or the position asks for a new one within the motor's travel: the distance
// entry moves the motor to the position of that distance, the position entry to that position; a
// refused entry changes nothing.
TEST(AutofocusEntries, DistanceAndPositionEntriesMoveTheMotor) {
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraContext context;
    context.sourceKind = int(CameraSourceKind::UsbCamera);
    context.camera = &camera;
    std::unique_ptr<CCameraBaseDlg> dialog = MakeCameraDialog(CameraDialog::Autofocus, context);
    camera.PutOption(CameraOption::FocusPosition, 500);
    dialog->OnCameraUpdate();
    const auto position = [&camera] {
        int p = -1;
        camera.GetOption(CameraOption::FocusPosition, &p);
        return p;
    };
    const auto text = [&dialog](int id) {
        return qobject_cast<QAbstractButton*>(dialog->Control(id))->text();
    };
    QString typed;
    std::vector<QString> notices;
    // Refusals arrive by two routes, this handler and the option page's hook below. Both add to
    // one list, so the cases can check a single running count.
    SetCameraNoticeHandlerForTesting(
        [&notices](QWidget*, QMessageBox::Icon, const QString& t) { notices.push_back(t); });
    // The position entry's checks speak as the preferences' entries do.
    COptionPage::SetMessageHookForTesting([&notices](const QString& t, QMessageBox::Icon) {
        notices.push_back(t);
        return true;
    });
    const auto saved = FocusEntryRunner();
    // Stands in for running the dialog modally: it types the case's text into the entry field,
    // accepts, and hands back the dialog's own result. `typed` is captured by reference, so the
    // loop changes it before every click.
    FocusEntryRunner() = [&typed](QDialog& shown) {
        shown.findChild<QLineEdit*>(QStringLiteral("1039"))->setText(typed);
        shown.accept();
        return shown.result();
    };
    // The cases run in order on one camera: a refused entry must leave the position of the case
    // before, and `notices` is the total so far. An entry of 25.5 gives (25500 - 10000) / 20 =
    // 775, and position 700 reads 10 + 700 * 0.02 = 24.00mm. Values outside the travel are refused
    // here, not clamped as FocusPositionForDistance does.
    const struct {
        int button;
        const char* typed;
        int position;
        const char* distance;
        std::size_t notices;
    } cases[] = {
        {1600, "5", 500, "20.00mm", 1},     // nearer than the nearest end: refused
        {1600, "25.5", 775, "25.50mm", 1},  // between the ends
        {1600, "12mm3", 775, "25.50mm", 2}, // not a number: refused
        {1600, "99", 775, "25.50mm", 3},    // beyond the farthest: refused
        {1600, "10", 0, "10.00mm", 3},      // the nearest end: the lowest position
        {1602, "700", 700, "24.00mm", 3},   {1602, "5000", 700, "24.00mm", 4}, // outside the travel: refused
    };
    for (const auto& c : cases) {
        typed = QString::fromLatin1(c.typed);
        qobject_cast<QAbstractButton*>(dialog->Control(c.button))->click();
        EXPECT_EQ(position(), c.position) << c.typed;
        EXPECT_EQ(text(1600), QString::fromLatin1(c.distance)) << c.typed;
        EXPECT_EQ(notices.size(), c.notices) << c.typed;
    }
    // The runner and both hooks outlive this test while their lambdas refer to its locals, so they
    // are put back before it ends.
    FocusEntryRunner() = saved;
    SetCameraNoticeHandlerForTesting({});
    COptionPage::SetMessageHookForTesting({});
}
