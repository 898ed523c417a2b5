// The camera side bar's right-click menu and its rebuild: Collapse All and Expand All reach every
// group, Settings... opens the preferences on the Misc page, and a group switched off on the Misc
// page leaves the side bar after the main window's rebuild message.

#include "camera/ui/camera_option_pages.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/misc_page.h"
#include "camera/ui/side_bar_group.h"
#include "camera/ui/side_bar_menu.h"
#include "controls/ui/options_tree.h"
#include "mainframe/ui/preferences_command.h"
#include "mainframe/ui/preferences_sheet.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/native_camera.h"
#include "support/live_camera_fixture.h"

#include <QMenu>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

// Starts the option pages beside the live camera window, so that a change applied on the Misc page
// can be followed to the side bar and the camera.
class SideBarMenuTest : public LiveCameraFixture {
protected:
    void SetUp() override {
        // The profile is emptied before the base class sets up its window; otherwise settings left
        // by an earlier test could decide which groups are listed.
        AppBench::ClearProfile();
        app.Start<CameraOptionPagesModule>();
        LiveCameraFixture::SetUp();
    }
    // Asks the view anew on each call, because a rebuild may replace the group boxes and kept
    // pointers could dangle.
    static std::vector<int> GroupIds() {
        std::vector<int> ids;
        for (const SideBarGroupBox* group : CameraPaneView()->Groups())
            ids.push_back(group->groupId());
        return ids;
    }
    static bool Shows(SidebarGroup group) {
        const std::vector<int> ids = GroupIds();
        return std::find(ids.begin(), ids.end(), int(group)) != ids.end();
    }
};

} // namespace

// Checks the menu's entries in order, then triggers each one and looks at its effect on the view.
TEST_F(SideBarMenuTest, CollapseAllExpandAllAndSettings) {
    CameraSideBarView* view = CameraPaneView();
    ASSERT_NE(view, nullptr);
    const std::unique_ptr<QMenu> menu = SideBarContextMenu(*view);
    std::vector<unsigned> ids;
    QAction* collapse = nullptr;
    QAction* expand = nullptr;
    QAction* settingsEntry = nullptr;
    for (QAction* action : menu->actions()) {
        // A separator is noted as 0, so the expected list fixes its position too.
        ids.push_back(action->isSeparator() ? 0u : action->data().toUInt());
        // The conditional yields a reference to one of the three pointers and assigns the action
        // to it. An id that matches none falls through to action itself, a harmless
        // self-assignment.
        const unsigned id = action->data().toUInt();
        (id == cmd::ID_SIDEBAR_COLLAPSE_ALL ? collapse
         : id == cmd::ID_SIDEBAR_EXPAND_ALL ? expand
         : id == cmd::ID_SIDEBAR_SETTINGS   ? settingsEntry
                                            : action) = action;
    }
    EXPECT_EQ(ids, (std::vector<unsigned>{cmd::ID_SIDEBAR_COLLAPSE_ALL, cmd::ID_SIDEBAR_EXPAND_ALL, 0,
                                          cmd::ID_SIDEBAR_SETTINGS}));
    ASSERT_TRUE(collapse && expand && settingsEntry);
    EXPECT_FALSE(settingsEntry->text().isEmpty());

    // The camera list isn't reached through Groups() here, so it gets its own check beside the
    // loop.
    collapse->trigger();
    EXPECT_TRUE(view->cameraList()->collapsed());
    for (const SideBarGroupBox* group : view->Groups())
        EXPECT_TRUE(group->collapsed()) << group->groupId();
    expand->trigger();
    EXPECT_FALSE(view->cameraList()->collapsed());
    for (const SideBarGroupBox* group : view->Groups())
        EXPECT_FALSE(group->collapsed()) << group->groupId();

    QString opened;
    // The hook notes which page is active when the sheet comes up. It refers to the local variable
    // opened, so it has to be removed before this function ends.
    SetPreferencesSheetHookForTesting(
        [&](CPreferencesSheet& sheet) { opened = sheet.captionKey(sheet.activeIndex()); });
    settingsEntry->trigger();
    SetPreferencesSheetHookForTesting(nullptr);
    EXPECT_EQ(opened, u"ids_misc");
}

// Covers both ways to a rebuild: applying the page, which posts the message, and sending the
// message after a direct change of the setting.
TEST_F(SideBarMenuTest, AGroupSwitchedOffOnTheMiscPageLeavesTheSideBar) {
    ASSERT_TRUE(Shows(SidebarGroup::Flip));
    std::unique_ptr<COptionPage> page(CreateMiscPage(nullptr, false));
    auto* misc = static_cast<CMiscPage*>(page.get());
    QTreeWidgetItem* groups = misc->Item("ids_shcsidebar");
    ASSERT_NE(groups, nullptr);
    // A child's row isn't its group number, so the entry is found by the number stored in its item
    // data.
    for (int i = 0; i < groups->childCount(); ++i)
        if (groups->child(i)->data(0, Qt::UserRole + 100).toInt() == int(SidebarGroup::Flip))
            misc->tree()->SetCheckState(groups->child(i), false);
    ASSERT_TRUE(misc->OnApply());
    EXPECT_TRUE(Shows(SidebarGroup::Flip)) << "the rebuild is a posted message";
    // Delivers the posted rebuild. Until then the side bar still shows the old groups, as the
    // check before this line expects.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(Shows(SidebarGroup::Flip));
    // A neighbour that stays shows that the rebuild removed the one group and didn't just empty
    // the side bar.
    EXPECT_TRUE(Shows(SidebarGroup::Rotate));

    // The main window's message alone rebuilds from the settings.
    settings::Put(AppProfile(), settings::Of(settings::kSideBarGroupListed, int(SidebarGroup::Flip)), 1);
    // No event processing follows, so the rebuild must be finished when this call returns.
    SendScopeMessage(main.get(), msg::MSG_REBUILD_CAMERA_GROUPS);
    EXPECT_TRUE(Shows(SidebarGroup::Flip));
}

TEST_F(SideBarMenuTest, AChangedAutoExposurePolicyReachesTheCamera) {
    ASSERT_NE(OpenMicroscope(), nullptr);
    NativeCameraInterface* camera = CameraPane().camera;
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(CameraPane().sourceKind, int(CameraSourceKind::UsbCamera));
    int before = -1;
    ASSERT_GE(camera->GetOption(CameraOption::AutoExposurePolicy, &before), 0);
    // Picks a policy that differs from the current one (3 becomes 2, anything else becomes 3), so
    // the test can't pass without a real change.
    const int chosen = before == 3 ? 2 : 3;
    std::unique_ptr<COptionPage> page(CreateMiscPage(nullptr, false));
    auto* misc = static_cast<CMiscPage*>(page.get());
    // The row of the radio item doubles as the policy's value: the same number is expected from
    // the camera and from the profile.
    misc->tree()->SelectRadioItem(misc->Item("ids_policy")->child(chosen));
    ASSERT_TRUE(misc->OnApply());
    int now = -1;
    camera->GetOption(CameraOption::AutoExposurePolicy, &now);
    EXPECT_EQ(now, chosen);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kAutoExposurePolicy), chosen);
}
