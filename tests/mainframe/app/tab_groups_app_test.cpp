// The running program with its image windows in two tab groups: the modules' commands reach the
// active window of either group, and a group goes with its last window.

#include "document/active_document.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "mainframe/ui/tab_groups.h"
#include "support/picture_app_fixture.h"

#include <QMdiArea>

namespace {

// Both tests turn a picture that is not square, so the swapped width and height show which window
// a command reached.
class TabGroupsAppTest : public PictureAppFixture {
protected:
    TabGroupsAppTest() : PictureAppFixture("ScopeTabGroupsTest") {}

    MdiTabGroups& groups() { return *main().tabGroups(); }
    // Without an image the size is invalid and equals no real picture's, so the comparison fails
    // instead of reading through null.
    static QSize PictureSize(CScopeView* view) {
        const PackedDib* dib = view->Document().Image();
        return dib ? QSize(dib->width(), dib->height()) : QSize();
    }
};

TEST_F(TabGroupsAppTest, CommandsReachTheActiveWindowOfEitherGroup) {
    CScopeView* left = OpenPicture(QStringLiteral("left.tif"), 160, 120);
    CScopeView* right = OpenPicture(QStringLiteral("right.tif"), 200, 100);
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(Enabled(cmd::ID_NEW_VERTICAL_TAB_GROUP));
    // Moves the active window, the one opened last, into a new group placed after the first.
    Run(cmd::ID_NEW_VERTICAL_TAB_GROUP);
    ASSERT_EQ(groups().Groups().size(), 2u);
    ASSERT_EQ(groups().GroupOf(right->Frame()), groups().Groups().back());

    ImageWindows* windows = TheMainHost().Find<ImageWindows>();
    ActiveDocument* active = TheMainHost().Find<ActiveDocument>();
    ASSERT_TRUE(windows && active);
    EXPECT_EQ(windows->Current(), windows->Of(right->Frame()));
    // Open windows are counted across both groups, not just in the active one.
    EXPECT_EQ(windows->OpenStill().size(), 2u);

    Activate(left);
    EXPECT_EQ(windows->Current(), windows->Of(left->Frame()));
    EXPECT_EQ(active->Document(), &left->Document());
    // Turns 160 by 120 into 120 by 160; the right picture must keep 200 by 100, as it is in the
    // group that is not active.
    Run(cmd::ID_ROTATE_90);
    EXPECT_EQ(PictureSize(left), QSize(120, 160));
    EXPECT_EQ(PictureSize(right), QSize(200, 100));

    Activate(right);
    EXPECT_EQ(active->Document(), &right->Document());
    Run(cmd::ID_ROTATE_90);
    EXPECT_EQ(PictureSize(right), QSize(100, 200));
    EXPECT_EQ(PictureSize(left), QSize(120, 160));
}

TEST_F(TabGroupsAppTest, ClosingTheLastWindowOfAGroupLeavesTheOtherGroupsWindowActive) {
    CScopeView* kept = OpenPicture(QStringLiteral("kept.tif"));
    CScopeView* closed = OpenPicture(QStringLiteral("closed.tif"));
    ASSERT_TRUE(kept && closed);
    Run(cmd::ID_NEW_HORIZONTAL_TAB_GROUP);
    ASSERT_EQ(groups().Groups().size(), 2u);
    // The new group holds just the window opened last, so closing that window empties the group.
    Run(cmd::ID_CLOSE_WINDOW);
    // Objects given to deleteLater go when their deferred delete events are delivered; this
    // delivers them now, before groups and frames are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::Pump();
    EXPECT_EQ(groups().Groups().size(), 1u);
    ASSERT_EQ(Frames().size(), 1u);
    ImageWindows* windows = TheMainHost().Find<ImageWindows>();
    EXPECT_EQ(windows->Current(), windows->Of(kept->Frame()));
    // The commands reach it: it turns.
    Run(cmd::ID_ROTATE_90);
    // The picture was opened at the default size, 160 by 120, so one quarter turn gives this.
    EXPECT_EQ(PictureSize(kept), QSize(120, 160));
}

} // namespace
