// The live focus-stacking window's inset: its rectangle in every corner, which corner a point is
// over, the drag that moves it between corners, and the stored corner and size settings.

#include "composite/live_edf_inset.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

namespace {

using C = EdfInsetCorner;

// Points in the tests below are chosen from these insets: the left ones cover x 0 to 199 and the
// right ones 600 to 799, the top ones y 0 to 149 and the bottom ones 450 to 599.
const EdfInsetLayout kWindow{QSize(800, 600), QSize(640, 480), 25}; // insets of 200 x 150

} // namespace

TEST(LiveEdfInset, RectangleOfEveryCorner) {
    struct Case {
        EdfInsetLayout layout;
        C corner;
        QRect expected;
    };
    // In the low window, 40 % of 400 is 160 wide and, at the frame's 1:4 shape, 640 high. Scaling
    // by 100 / 640 brings that to 25 x 100, which puts the right-hand inset at x = 400 - 25 = 375.
    // An empty window gives an empty rectangle.
    const Case cases[] = {
        {kWindow, C::BottomLeft, QRect(0, 450, 200, 150)},
        {kWindow, C::BottomRight, QRect(600, 450, 200, 150)},
        {kWindow, C::TopLeft, QRect(0, 0, 200, 150)},
        {kWindow, C::TopRight, QRect(600, 0, 200, 150)},
        // Width truncated (801 x 35 % = 280.35), height of the frame's shape.
        {{QSize(801, 601), QSize(1280, 960), 35}, C::BottomRight, QRect(521, 391, 280, 210)},
        // The height is rounded as MulDiv rounds: 720 x 83 / 1280 = 46.7 gives 47.
        {{QSize(333, 400), QSize(1280, 720), 25}, C::TopLeft, QRect(0, 0, 83, 47)},
        // An unknown frame size reads as 4:3.
        {{QSize(400, 300), QSize(), 25}, C::BottomLeft, QRect(0, 225, 100, 75)},
        // A tall frame in a low window: the inset is scaled down whole to the window's height.
        {{QSize(400, 100), QSize(480, 1920), 40}, C::TopRight, QRect(375, 0, 25, 100)},
        {{QSize(400, 100), QSize(480, 1920), 40}, C::BottomLeft, QRect(0, 0, 25, 100)},
        {{QSize(0, 0), QSize(640, 480), 25}, C::BottomRight, QRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout.Rect(c.corner), c.expected)
            << c.layout.client.width() << "x" << c.layout.client.height() << " corner " << int(c.corner);
}

TEST(LiveEdfInset, CornerUnderAPoint) {
    struct Case {
        EdfInsetLayout layout;
        QPoint point;
        std::optional<C> expected;
    };
    // In the overlapping cases the inset is 80 x 60 in a window 100 high, so the bottom ones cover
    // y 40 to 99 and the top ones 0 to 59. A point at y = 50 lies in both, and the bottom corner
    // is the answer.
    const Case cases[] = {
        {kWindow, QPoint(0, 599), C::BottomLeft},
        {kWindow, QPoint(199, 450), C::BottomLeft},
        {kWindow, QPoint(200, 500), std::nullopt}, // right and bottom edges are outside
        {kWindow, QPoint(100, 449), std::nullopt},
        {kWindow, QPoint(600, 599), C::BottomRight},
        {kWindow, QPoint(5, 5), C::TopLeft},
        {kWindow, QPoint(799, 0), C::TopRight},
        {kWindow, QPoint(400, 300), std::nullopt},
        {kWindow, QPoint(-1, 0), std::nullopt},
        // Insets taller than half the window overlap: the first corner in stored order wins.
        {{QSize(200, 100), QSize(4, 3), 40}, QPoint(10, 50), C::BottomLeft},
        {{QSize(200, 100), QSize(4, 3), 40}, QPoint(190, 50), C::BottomRight},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout.CornerAt(c.point), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(LiveEdfInset, DraggedOverTheTopRightAndReleasedMovesThere) {
    EdfInsetDrag drag(C::BottomLeft);
    EXPECT_FALSE(drag.Press(kWindow, QPoint(400, 300))) << "a press beside the inset is no drag";
    EXPECT_FALSE(drag.Dragging());
    // The point lies over the top-right corner, yet without a successful Press a Move has no
    // effect and returns false.
    EXPECT_FALSE(drag.Move(kWindow, QPoint(700, 50)));

    // The checks that follow need a drag under way, hence the ASSERT. The point lies inside the
    // bottom-left inset, where this drag object was started.
    ASSERT_TRUE(drag.Press(kWindow, QPoint(50, 500)));
    EXPECT_EQ(drag.DropTarget(), C::BottomLeft);
    EXPECT_FALSE(drag.Move(kWindow, QPoint(60, 510))) << "still over its own corner";
    // Move returns true when the drop target changes, here from bottom left to bottom right, and
    // not for every movement of the pointer.
    EXPECT_TRUE(drag.Move(kWindow, QPoint(650, 500)));
    EXPECT_EQ(drag.DropTarget(), C::BottomRight);
    EXPECT_TRUE(drag.Move(kWindow, QPoint(400, 100))) << "between corners the target is the inset's own";
    EXPECT_EQ(drag.DropTarget(), C::BottomLeft);
    EXPECT_TRUE(drag.Move(kWindow, QPoint(700, 50)));
    EXPECT_EQ(drag.DropTarget(), C::TopRight);
    EXPECT_EQ(drag.Corner(), C::BottomLeft) << "nothing moves before the release";
    // Release turns the drop target into the corner and ends the drag, so the second Release below
    // finds nothing to end and returns false.
    EXPECT_TRUE(drag.Release());
    EXPECT_EQ(drag.Corner(), C::TopRight);
    EXPECT_FALSE(drag.Dragging());
    EXPECT_FALSE(drag.Release());
}

TEST(LiveEdfInset, DropOutsideEveryCornerOrCancelLeavesItWhereItWas) {
    EdfInsetDrag drag(C::TopLeft);
    ASSERT_TRUE(drag.Press(kWindow, QPoint(10, 10)));
    // This makes the bottom right the drop target, so the Cancel below has a pending move to
    // discard.
    drag.Move(kWindow, QPoint(700, 500));
    EXPECT_TRUE(drag.Cancel()) << "a key during the drag";
    EXPECT_EQ(drag.Corner(), C::TopLeft);
    EXPECT_FALSE(drag.Cancel());

    // The same press works again because the cancelled drag left the inset at the top left.
    ASSERT_TRUE(drag.Press(kWindow, QPoint(10, 10)));
    drag.Move(kWindow, QPoint(700, 500));
    drag.Move(kWindow, QPoint(400, 300));
    // True says that a drag ended, not that the inset moved: the last Move set the target back to
    // the inset's own corner.
    EXPECT_TRUE(drag.Release());
    EXPECT_EQ(drag.Corner(), C::TopLeft);
}

TEST(LiveEdfInset, PercentOfTheSizeChoice) {
    // Choices 0 to 6 step down from 40 by 5, so choice 4 gives 40 - 4 * 5 = 20. A number outside
    // that range gives 25, the same as choice 3.
    const std::pair<int, int> cases[] = {{0, 40}, {1, 35}, {2, 30}, {3, 25}, {4, 20},
                                         {5, 15}, {6, 10}, {7, 25}, {9, 25}, {-1, 25}};
    for (const auto& [choice, percent] : cases)
        EXPECT_EQ(EdfInsetPercent(choice), percent) << choice;
}

TEST(LiveEdfInset, StoredCornerAndSizeAreReadWithTheirRanges) {
    // A new folder holds no settings file, so the first reads below see the defaults. The folder
    // is removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Profile profile(folder.filePath(QStringLiteral("scope.conf")));
    EXPECT_EQ(StoredEdfInsetCorner(profile), C::BottomLeft) << "nothing stored";
    EXPECT_EQ(StoredEdfInsetPercent(profile), 25);
    // Numbers other than the listed corners, such as 7 and -1, read as the top right, while text
    // that is no number reads as the bottom left, just as 0 does.
    const std::pair<const char*, C> corners[] = {
        {"0", C::BottomLeft}, {"2", C::BottomRight}, {"3", C::TopLeft},   {"4", C::TopRight},
        {"7", C::TopRight},   {"-1", C::TopRight},   {"x", C::BottomLeft}};
    for (const auto& [stored, corner] : corners) {
        // The value is written as text, so that a setting that isn't a number can be tried as
        // well.
        profile.WriteString(QStringLiteral("EDF"), QStringLiteral("Pos"), QString::fromLatin1(stored));
        EXPECT_EQ(StoredEdfInsetCorner(profile), corner) << stored;
    }
    // Sizes outside 0 to 6 fall back to 25 on both sides of the range, unlike corners, where such
    // numbers become the top right.
    const std::pair<const char*, int> sizes[] = {{"0", 40}, {"6", 10}, {"3", 25}, {"9", 25}, {"-2", 25}};
    for (const auto& [stored, percent] : sizes) {
        profile.WriteString(QStringLiteral("EDF"), QStringLiteral("Size"), QString::fromLatin1(stored));
        EXPECT_EQ(StoredEdfInsetPercent(profile), percent) << stored;
    }
    StoreEdfInsetCorner(profile, C::BottomRight);
    // The setting must be in the file before the second Profile opens the same path, or that one
    // couldn't see it.
    ASSERT_TRUE(profile.Sync());
    // The default of 0 differs from the expected 2, so a value that never reached the file fails
    // here.
    EXPECT_EQ(Profile(profile.filePath()).GetInt(QStringLiteral("EDF"), QStringLiteral("Pos"), 0), 2);
}
