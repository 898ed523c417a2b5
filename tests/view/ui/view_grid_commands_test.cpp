// The overlay grid's commands, dialogs and presets in an image view, and the live markers' commands.

#include "view/grid_presets.h"
#include "view/marker_geometry.h"
#include "view/ui/grid_dialogs.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Puts a 300 x 200 picture in an image frame and isolates the two process-wide things the grid
// code uses: the preset list is emptied and put back afterwards, and dialog messages land in a
// vector where their number can be checked. The frame is a member, so view is still valid in
// TearDown.
class GridCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = TheGridPresets();
        TheGridPresets().clear();
        SetGridDialogMessageSinkForTesting([this](const QString& text) { messages.push_back(text); });
        view = frame.View();
        view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(300, 200, 24)), {}, 1, 1);
    }
    void TearDown() override {
        SetGridDialogMessageSinkForTesting({});
        TheGridPresets() = saved;
        view->OnCommand(cmd::ID_GRID_NONE);
    }
    std::vector<GridPreset> saved;
    std::vector<QString> messages;
    CScopeFrame frame{FrameKind::Image, 130};
    CScopeView* view = nullptr;
};

// Modes as the test meets them: 1 after the automatic command, 2 after the manual one, 3 as soon
// as a divided grid is set. Removing all lines empties the list without changing the mode, while
// going back to manual from mode 3 also empties it.
TEST_F(GridCommandsTest, ModesAndRemoveAll) {
    view->OnCommand(cmd::ID_GRID_AUTO);
    EXPECT_EQ(view->GridMarkers().GridMode(), 1);
    EXPECT_TRUE(view->IsCommandChecked(cmd::ID_GRID_AUTO));
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_GRID_REMOVE_ALL));
    view->OnCommand(cmd::ID_GRID_MANUAL);
    view->GridMarkers().SetGridLines({{GridLineFlags::Vertical, 40, 0}});
    EXPECT_TRUE(view->IsCommandEnabled(cmd::ID_GRID_REMOVE_ALL));
    view->OnCommand(cmd::ID_GRID_REMOVE_ALL);
    EXPECT_TRUE(view->GridMarkers().GridLines().empty());
    EXPECT_EQ(view->GridMarkers().GridMode(), 2) << "the mode stays";
    // Manual mode drops a divided grid from the list.
    view->GridMarkers().SetDividedGrid({GridLineFlags::Divided, 25, 0});
    EXPECT_EQ(view->GridMarkers().GridMode(), 3);
    view->OnCommand(cmd::ID_GRID_MANUAL);
    EXPECT_TRUE(view->GridMarkers().GridLines().empty());
}

TEST_F(GridCommandsTest, ApplyingAPresetPicksTheModeOfItsLines) {
    TheGridPresets() = {{QStringLiteral("lines"), {{GridLineFlags::Vertical, 10, 0}, {0, 20, 0}}},
                        {QStringLiteral("divided"), {{GridLineFlags::Divided, 30, 0}}}};
    // A preset's command is the base id plus its index, so + 1 is the divided preset and the bare
    // id the one with two lines. Each application replaces the list: one line, then two, not
    // three.
    view->OnCommand(cmd::ID_GRID_NO_PRESET + 1);
    EXPECT_EQ(view->GridMarkers().GridMode(), 3);
    EXPECT_EQ(view->GridMarkers().GridLines().size(), 1u);
    view->OnCommand(cmd::ID_GRID_NO_PRESET);
    EXPECT_EQ(view->GridMarkers().GridMode(), 2);
    EXPECT_EQ(view->GridMarkers().GridLines().size(), 2u);
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_GRID_NO_PRESET + 2)) << "no third preset";
}

TEST_F(GridCommandsTest, AddPresetIsDisabledAtTwentyPresetsInModesZeroAndOneAndWithoutLines) {
    view->OnCommand(cmd::ID_GRID_MANUAL);
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_GRID_ADD_PRESET)) << "no lines";
    view->GridMarkers().SetGridLines({{GridLineFlags::Vertical, 40, 0}});
    EXPECT_TRUE(view->IsCommandEnabled(cmd::ID_GRID_ADD_PRESET));
    TheGridPresets().resize(kMaxGridPresets);
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_GRID_ADD_PRESET));
    // One below the limit, so the refusal that follows comes from the automatic mode and not from
    // the number of presets.
    TheGridPresets().resize(kMaxGridPresets - 1);
    view->OnCommand(cmd::ID_GRID_AUTO);
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_GRID_ADD_PRESET));
}

TEST_F(GridCommandsTest, DivideDialogTakesPixelsAndRefusesBadText) {
    CDivideDlg dialog(true);
    dialog.edit()->setText(QStringLiteral("12a"));
    dialog.accept();
    // A dialog that was never accepted reports Rejected from the start, so the message counts are
    // what prove the refusal.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(messages.size(), 1u);
    // Digits alone do not suffice: 32768 is refused as well, with a second message.
    dialog.edit()->setText(QStringLiteral("32768"));
    dialog.accept();
    EXPECT_EQ(messages.size(), 2u);
    dialog.edit()->setText(QStringLiteral("25"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Record().flags, GridLineFlags::Divided);
    EXPECT_EQ(dialog.Record().position, 25);
    // An empty field is caught earlier than bad text: the button goes off at the edit, without
    // waiting for accept().
    dialog.edit()->clear();
    EXPECT_FALSE(dialog.okButton()->isEnabled());
}

TEST_F(GridCommandsTest, ManagerEditsACopyAndItsButtonsFollowTheSelection) {
    TheGridPresets() = {{QStringLiteral("a"), {}}, {QStringLiteral("b"), {}}};
    // The dialog works on its own list, which Presets() returns; the process-wide one is compared
    // after the reject. The buttons are found by object names that are numbers.
    CGridManDlg manager(TheGridPresets());
    QTableWidget* list = manager.List();
    ASSERT_EQ(list->rowCount(), 2);
    auto* rename = manager.findChild<QPushButton*>(QStringLiteral("1340"));
    auto* up = manager.findChild<QPushButton*>(QStringLiteral("1346"));
    EXPECT_FALSE(rename->isEnabled());
    list->selectRow(1);
    EXPECT_TRUE(rename->isEnabled());
    EXPECT_TRUE(up->isEnabled());
    // Moves row 1 up by one, which turns a, b into b, a.
    manager.MoveSelected(-1);
    EXPECT_EQ(manager.Presets()[0].name, QStringLiteral("b"));
    manager.RemoveSelected();
    EXPECT_EQ(manager.Presets().size(), 1u);
    list->selectAll();
    manager.UpdateButtons();
    // Cancel: the process-wide list is as it was.
    manager.reject();
    EXPECT_EQ(TheGridPresets().size(), 2u);
    EXPECT_EQ(TheGridPresets()[0].name, QStringLiteral("a"));

    // With one preset Up and Down stay disabled.
    CGridManDlg single({{QStringLiteral("only"), {}}});
    single.List()->selectRow(0);
    EXPECT_FALSE(single.findChild<QPushButton*>(QStringLiteral("1346"))->isEnabled());
    EXPECT_TRUE(single.findChild<QPushButton*>(QStringLiteral("1343"))->isEnabled());
}

TEST_F(GridCommandsTest, RenameRefusesAnotherPresetsNameButTakesItsOwn) {
    const std::vector<GridPreset> presets = {{QStringLiteral("a"), {}}, {QStringLiteral("b"), {}}};
    CGridPresetRenameDlg own(QStringLiteral("a"), presets);
    // The list holds the dialog's own old name too, so the check has to leave that one out or an
    // unchanged name could not be confirmed.
    own.accept();
    EXPECT_EQ(own.result(), QDialog::Accepted);
    CGridPresetRenameDlg other(QStringLiteral("a"), presets);
    other.edit()->setText(QStringLiteral("b"));
    other.accept();
    EXPECT_NE(other.result(), QDialog::Accepted);
    // One message over both dialogs: the refusal gave it, the accepted one gave none.
    EXPECT_EQ(messages.size(), 1u);
}

TEST(MarkerCommands, SameMarkerTwiceSwitchesItOffAndOnlyVideoViewsHaveThem) {
    CScopeFrame still(FrameKind::Image, 130);
    EXPECT_FALSE(still.View()->IsCommandEnabled(cmd::ID_CIRCLE_MARKER));
    CScopeFrame video(FrameKind::Video, 128);
    CScopeView* view = video.View();
    EXPECT_TRUE(view->IsCommandEnabled(cmd::ID_CIRCLE_MARKER));
    // Choosing another marker replaces the one shown; a second choice of the same one ends in
    // None, which also takes the check mark off.
    view->OnCommand(cmd::ID_CIRCLE_MARKER);
    EXPECT_EQ(view->GridMarkers().MarkerMode(), MarkerKind::Circle);
    EXPECT_TRUE(view->IsCommandChecked(cmd::ID_CIRCLE_MARKER));
    view->OnCommand(cmd::ID_CROSSHAIR);
    EXPECT_EQ(view->GridMarkers().MarkerMode(), MarkerKind::Crosshairs);
    view->OnCommand(cmd::ID_CROSSHAIR);
    EXPECT_EQ(view->GridMarkers().MarkerMode(), MarkerKind::None);
    EXPECT_FALSE(view->IsCommandChecked(cmd::ID_CROSSHAIR));
}

} // namespace
