/*
 * Exercises the camera side bar from single group boxes up to the hand-over of cameras and
 * streams. The first two tests drive a view directly with a list of entries, while the last two go
 * through CameraPaneSideBar, which reaches the view made by CreateCameraPaneContent. Collapse
 * flags and the chosen variant live in the profile, the rebuild counter and current context in the
 * global pane state, so the fixture renews both for each test. In the pane tests the surface is
 * created before the first SetCamera, because the groups under test belong to it.
 */
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/side_bar_group.h"
#include "camera/ui/side_bar_menu.h"
#include "platform/profile.h"

#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class CameraSideBarViewTest : public ::testing::Test {
protected:
    // Both the profile and the pane state are global, so without this a collapse key or rebuild
    // count from one test would reach the next. The directory is a fixture member and therefore
    // fresh for each test.
    void SetUp() override {
        SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/p.conf")));
        CameraPane() = CameraPaneState{};
    }
    // Runs once the test body's locals, views included, have been destroyed.
    void TearDown() override { CameraPane() = CameraPaneState{}; }

    // Keeps the display order, so one comparison covers both the selection and the sequence of
    // groups.
    static std::vector<int> Ids(const CameraSideBarView& view) {
        std::vector<int> ids;
        for (const SideBarGroupBox* g : view.Groups())
            ids.push_back(g->groupId());
        return ids;
    }
    // Gives null for a group that is not shown. The monochrome check relies on that; callers that
    // dereference the result need a group known to be present.
    static SideBarGroupBox* Group(const CameraSideBarView& view, SidebarGroup id) {
        for (SideBarGroupBox* g : view.Groups())
            if (g->groupId() == int(id))
                return g;
        return nullptr;
    }

    QTemporaryDir dir;
};

TEST_F(CameraSideBarViewTest, GroupsHostTheirDialogsAndKeepCollapseState) {
    // The key is Collapse plus the group id. Here 0 leaves group 1 (exposure) open, and the 5
    // stored for group 8 (flip) is read as collapsed, so the flag need not be exactly 1.
    AppProfile().WriteInt("CameraPane", "Collapse1", 0);
    AppProfile().WriteInt("CameraPane", "Collapse8", 5);
    CameraContext context;
    CameraSideBarView view(context, SideBarMode{}, &MakeCameraDialog);
    SideBarFlags flags;
    const auto groups = SideBarGroups(flags, SideBarMode{}, [](SidebarGroup) { return true; });
    view.RebuildGroups(groups);
    // Has to follow RebuildGroups, which leaves every group but capture collapsed. In the opposite
    // order the exposure group would come out collapsed despite its stored 0.
    view.RestoreCollapseState();
    // Only the groups whose dialog is built are shown, in the variant's order.
    std::vector<SideBarGroupEntry> built;
    for (const SideBarGroupEntry& entry : groups)
        if (view.Dialog(entry.dialog))
            built.push_back(entry);
    // Stops the test on a mismatch, because the loop below indexes the shown groups by position in
    // the built list.
    ASSERT_EQ(view.Groups().size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        auto* dialog = view.Groups()[i]->content();
        EXPECT_EQ(dialog, view.Dialog(built[i].dialog));
        EXPECT_EQ(dialog->objectName(), QString::number(DialogInfo(built[i].dialog).templateId));
        EXPECT_EQ(dialog->property("dialogClass").toString(), DialogInfo(built[i].dialog).className);
    }
    ASSERT_NE(Group(view, SidebarGroup::Capture), nullptr) << "it holds the capture-resolution group";
    EXPECT_EQ(Group(view, SidebarGroup::Capture)->content(), view.Dialog(CameraDialog::Preview));
    // No Collapse0 key was written, so capture is open by default, whereas histogram below is
    // collapsed for want of a key.
    EXPECT_FALSE(Group(view, SidebarGroup::Capture)->collapsed());
    EXPECT_FALSE(Group(view, SidebarGroup::ExposureGain)->collapsed()) << "left open by the user";
    EXPECT_TRUE(Group(view, SidebarGroup::Flip)->collapsed());
    EXPECT_TRUE(Group(view, SidebarGroup::Histogram)->collapsed()) << "no key: collapsed";

    // A click on the caption toggles the group and keeps its state.
    Group(view, SidebarGroup::Histogram)->findChild<QToolButton*>("caption")->click();
    EXPECT_FALSE(Group(view, SidebarGroup::Histogram)->collapsed());
    // The click itself stores the state, as SaveState has not been called yet. 13 is the
    // histogram's id.
    EXPECT_EQ(AppProfile().GetInt("CameraPane", "Collapse13", -1), 0);
    // Also stores groups nobody clicked: the colour group, id 4, was given no key by the test and
    // ends up with 1.
    view.SaveState();
    EXPECT_EQ(AppProfile().GetInt("CameraPane", "Collapse1", -1), 0);
    EXPECT_EQ(AppProfile().GetInt("CameraPane", "Collapse4", -1), 1);

    // A rebuild re-adds every group collapsed but the capture group, reusing the dialogs.
    QWidget* flipDialog = view.Dialog(CameraDialog::Flip);
    flags.variant = SideBarVariant::NetOnePush;
    view.RebuildGroups(SideBarGroups(flags, SideBarMode{}, [](SidebarGroup) { return true; }));
    EXPECT_EQ(Ids(view), (std::vector<int>{0, 1, 3, 4, 5, 7, 8, 14, 18}))
        << "capture, exposure, white balance, colour, power line, colour/grey, flip, dark field and misc";
    // Exposure was open before the rebuild and is collapsed now, so open states do not carry over
    // by themselves.
    for (const SideBarGroupBox* g : view.Groups())
        EXPECT_EQ(g->collapsed(), g->groupId() != 0) << g->groupId();
    // The same pointer as before: the dialog outlives the group box that held it, and so do its
    // controls.
    EXPECT_EQ(Group(view, SidebarGroup::Flip)->content(), flipDialog);
}

TEST_F(CameraSideBarViewTest, CameraListEntries) {
    CameraContext context;
    CameraSideBarView view(context, SideBarMode{}, &MakeCameraDialog);
    std::vector<unsigned> opened;
    view.FillCameraList({}, [&](unsigned c) { opened.push_back(c); });
    auto* none = view.cameraList()->findChild<QToolButton*>("nodevice");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isEnabled());
    view.FillCameraList({QStringLiteral("A"), QStringLiteral("B")}, [&](unsigned c) { opened.push_back(c); });
    // The refill has to take the old placeholder out at once, since a child awaiting a deferred
    // delete would still be found here.
    EXPECT_EQ(view.cameraList()->findChild<QToolButton*>("nodevice"), nullptr);
    // An entry's object name is the number its callback receives, so the second camera, B, is
    // found and opened as 31202.
    auto* second = view.cameraList()->findChild<QToolButton*>("31202");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "B");
    second->click();
    EXPECT_EQ(opened, (std::vector<unsigned>{31202}));
}

TEST_F(CameraSideBarViewTest, SameCameraTwiceKeepsGroupsAndCollapseState) {
    CameraPaneSideBar bar;
    std::unique_ptr<QWidget> surface(CreateCameraPaneContent(nullptr));
    CameraSideBarView* view = CameraPaneView();
    ASSERT_EQ(view, surface.get());
    CameraModel model;
    model.flags = CameraCaps::Monochrome | CameraCaps::Raw10 | CameraCaps::Raw12;
    CameraHandOver handOver;
    handOver.sourceKind = 1;
    handOver.model = &model;
    bar.SetCamera(handOver);
    EXPECT_EQ(CameraPane().rebuilds, 1);
    EXPECT_EQ(AppProfile().GetInt("CameraPane", "ColorMode", -1), 0);
    EXPECT_EQ(Group(*view, SidebarGroup::WhiteBalance), nullptr) << "monochrome";
    // A rebuild would collapse this group again, so opening it makes a needless rebuild visible.
    Group(*view, SidebarGroup::Flip)->SetCollapsed(false);
    const std::vector<SideBarGroupBox*> before = view->Groups();
    bar.SetCamera(handOver);
    EXPECT_EQ(CameraPane().rebuilds, 1);
    EXPECT_EQ(view->Groups(), before);
    EXPECT_FALSE(Group(*view, SidebarGroup::Flip)->collapsed());
    // Closing the camera keeps the variant and groups.
    bar.SetCamera(CameraHandOver{});
    EXPECT_EQ(view->Groups(), before);
    EXPECT_EQ(CameraPane().context.sourceKind, 0);
}

TEST_F(CameraSideBarViewTest, AStreamShowsOnlyWhatWorksOnItsFramesAndTheCameraGroupsComeBack) {
    CameraPaneSideBar bar;
    std::unique_ptr<QWidget> surface(CreateCameraPaneContent(nullptr));
    CameraSideBarView* view = CameraPaneView();
    CameraModel model;
    model.flags = CameraCaps::Raw10 | CameraCaps::Raw12;
    CameraHandOver usb;
    usb.sourceKind = 1;
    usb.model = &model;
    bar.SetCamera(usb);
    const std::vector<int> cameraGroups = Ids(*view);
    const int storedVariant = AppProfile().GetInt("CameraPane", "DeviceType", -1);
    // Makes sure the camera's list is clearly longer than the two stream groups, or the
    // comparisons below would prove little.
    ASSERT_GT(cameraGroups.size(), 5u);

    const std::vector<int> streamGroups{int(SidebarGroup::Capture), int(SidebarGroup::DarkField)};
    for (int kind : {4, 5, 6}) {
        bar.SetCamera(CameraHandOver{nullptr, nullptr, nullptr, kind});
        EXPECT_EQ(Ids(*view), streamGroups) << "kind " << kind;
        EXPECT_EQ(CameraPane().flags.variant, storedVariant) << "the variant stays the camera's";
    }
    // One rebuild for the camera and one for kind 4; kinds 5 and 6 find their groups already in
    // place.
    EXPECT_EQ(CameraPane().rebuilds, 2) << "one stream after another keeps its groups";
    // A group shown or hidden from the side bar's menu rebuilds the stream's groups, not the camera's.
    RebuildSideBarGroups();
    EXPECT_EQ(Ids(*view), streamGroups);
    EXPECT_EQ(AppProfile().GetInt("CameraPane", "DeviceType", -1), storedVariant);

    // Closing the stream shows the last camera's groups again, as at the next start.
    bar.SetCamera(CameraHandOver{});
    EXPECT_EQ(Ids(*view), cameraGroups);
    // Goes from a stream straight to the camera, without the empty hand-over in between.
    bar.SetCamera(CameraHandOver{nullptr, nullptr, nullptr, 6});
    bar.SetCamera(usb);
    EXPECT_EQ(Ids(*view), cameraGroups);
}

} // namespace
