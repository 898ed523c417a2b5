/*
 * Exercises the arithmetic behind an area drawn over a camera picture: resizing by a handle,
 * moving, hit testing, cursor choice and mapping between sensor and display. One set of integer
 * codes links the steps, since the number a hit test returns is the number that the resize
 * functions and the cursor lookup take. The resize and move functions edit the rectangle in place
 * and return a bool, which is false when the bounds have a zero side. The mapping tests compare
 * results with the simulated camera's own layout code as well as with fixed numbers.
 */
#include "camera/camera_area_mapping.h"
#include "sdk/camera/sim_areas.h"
#include "view/camera_area_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Width and height of the limits, with the origin at (0, 0), so right may reach 640 and bottom
// 480.
const AreaBounds kBounds{640, 480};

// Every handle dragged past the opposite edge (left past right, top past bottom, both): the handle
// it becomes and the rectangle it leaves, always a proper one.
struct TurnOverCase {
    // Handle the drag starts with; it equals becomes when no edge is crossed.
    int code;
    float dx, dy;
    int becomes;
    AreaRect result;
};

// When the dragged edge crosses the fixed one, the two swap roles. TopLeft by 150 puts left at
// 250, past right at 200, so the result spans 200 to 250 and the handle is now on the right. The
// axes are independent: a drag of 120 down takes top from 100 to 220, past bottom at 180, and
// flips only top and bottom.
const TurnOverCase kTurnOver[] = {
    // Start: (100, 100)-(200, 180).
    {AreaHandle::TopLeft, 150, 0, AreaHandle::TopRight, {200, 100, 250, 180}},
    {AreaHandle::TopLeft, 0, 120, AreaHandle::BottomLeft, {100, 180, 200, 220}},
    {AreaHandle::TopLeft, 150, 120, AreaHandle::BottomRight, {200, 180, 250, 220}},
    {AreaHandle::TopMiddle, 0, 120, AreaHandle::BottomMiddle, {100, 180, 200, 220}},
    {AreaHandle::TopRight, -150, 0, AreaHandle::TopLeft, {50, 100, 100, 180}},
    {AreaHandle::TopRight, 0, 120, AreaHandle::BottomRight, {100, 180, 200, 220}},
    {AreaHandle::TopRight, -150, 120, AreaHandle::BottomLeft, {50, 180, 100, 220}},
    {AreaHandle::RightMiddle, -150, 0, AreaHandle::LeftMiddle, {50, 100, 100, 180}},
    {AreaHandle::BottomRight, -150, 0, AreaHandle::BottomLeft, {50, 100, 100, 180}},
    {AreaHandle::BottomRight, 0, -120, AreaHandle::TopRight, {100, 60, 200, 100}},
    {AreaHandle::BottomRight, -150, -120, AreaHandle::TopLeft, {50, 60, 100, 100}},
    {AreaHandle::BottomMiddle, 0, -120, AreaHandle::TopMiddle, {100, 60, 200, 100}},
    {AreaHandle::BottomLeft, 150, 0, AreaHandle::BottomRight, {200, 100, 250, 180}},
    {AreaHandle::BottomLeft, 0, -120, AreaHandle::TopLeft, {100, 60, 200, 100}},
    {AreaHandle::BottomLeft, 150, -120, AreaHandle::TopRight, {200, 60, 250, 100}},
    {AreaHandle::LeftMiddle, 150, 0, AreaHandle::RightMiddle, {200, 100, 250, 180}},
    // Not past the opposite edge: the handle stays.
    {AreaHandle::TopLeft, 20, 10, AreaHandle::TopLeft, {120, 110, 200, 180}},
    // Edges stop at the bounds.
    {AreaHandle::BottomRight, 1000, 1000, AreaHandle::BottomRight, {100, 100, 640, 480}},
};

// Each case starts from a fresh rectangle, so no row depends on the one before it.
TEST(CameraAreaGeometryTest, DraggingAHandlePastTheOppositeEdgeTurnsTheAreaOver) {
    for (const TurnOverCase& c : kTurnOver) {
        AreaRect r{100, 100, 200, 180};
        // ResizeAreaRect rewrites the handle code as the area turns over, so it gets a copy and
        // the table entry stays available for the messages.
        int code = c.code;
        ASSERT_TRUE(ResizeAreaRect(c.dx, c.dy, code, r, kBounds));
        EXPECT_EQ(code, c.becomes) << "handle " << c.code << " by " << c.dx << ", " << c.dy;
        EXPECT_EQ(r, c.result) << "handle " << c.code << " by " << c.dx << ", " << c.dy;
        EXPECT_LE(r.left, r.right);
        EXPECT_LE(r.top, r.bottom);
    }
}

// This variant cannot change the handle, because it is given a constant code. The edge opposite
// the handle stays put and the dragged edge stops where the minimum size is reached.
TEST(CameraAreaGeometryTest, TheKeepingVariantStopsAt48By32AndKeepsItsHandle) {
    struct Case {
        int code;
        float dx, dy;
        AreaRect result;
    };
    // TopLeft by (150, 120) would put left at 250 and top at 220; they are held at 200 - 48 = 152
    // and 180 - 32 = 148. The limit applies even without crossing: TopMiddle by 79 would leave one
    // row, so top also stops at 148.
    const Case cases[] = {
        {AreaHandle::TopLeft, 150, 120, {152, 148, 200, 180}},
        {AreaHandle::BottomRight, -150, -120, {100, 100, 148, 132}},
        {AreaHandle::LeftMiddle, 90, 0, {152, 100, 200, 180}},
        {AreaHandle::TopMiddle, 0, 79, {100, 148, 200, 180}},
        {AreaHandle::RightMiddle, -10, 0, {100, 100, 190, 180}}, // still wide enough: moves freely
    };
    for (const Case& c : cases) {
        AreaRect r{100, 100, 200, 180};
        ASSERT_TRUE(ResizeAreaRectMin(c.dx, c.dy, c.code, r, kBounds));
        EXPECT_EQ(r, c.result) << "handle " << c.code;
        EXPECT_GE(r.width(), kMinAreaWidth);
        EXPECT_GE(r.height(), kMinAreaHeight);
    }
    AreaRect r{100, 100, 200, 180};
    // Bounds with no width leave nothing to resize within, so the call reports false.
    EXPECT_FALSE(ResizeAreaRectMin(1, 1, AreaHandle::TopLeft, r, AreaBounds{0, 480}));
}

TEST(CameraAreaGeometryTest, MovingKeepsTheAreaInsideAndReportsWhetherItMoved) {
    AreaRect r{10, 20, 110, 70};
    // The step is shortened on each axis separately: -50 becomes -10 because left is only 10, and
    // 500 becomes 410 because bottom may go from 70 to 480 at most.
    EXPECT_TRUE(MoveAreaRect(-50, 500, r, kBounds));
    EXPECT_EQ(r, (AreaRect{0, 430, 100, 480})) << "stops at the left and bottom edges, keeps its size";
    EXPECT_FALSE(MoveAreaRect(-5, 5, r, kBounds)) << "already against both edges";
    // Zero height refuses the whole move, although the area still has room to go right.
    EXPECT_FALSE(MoveAreaRect(5, 5, r, AreaBounds{640, 0}));
}

// Area (100, 100)-(300, 200) in a 640 x 480 image at (0, 0), handle half-size 5.
TEST(CameraAreaGeometryTest, HitCodesNameTheHandlesInsideAndNothing) {
    const AreaBox area{100, 100, 300, 200};
    const AreaBox image{0, 0, 640, 480};
    struct Case {
        int x, y, code;
    };
    // With a half-size of 5, (96, 96) and (104, 104) both hit the corner at (100, 100). At x = 105
    // the point already counts as inside, while (295, 195) still belongs to the bottom right
    // handle. A point near an edge but away from its handles gives -1, the same as a point
    // outside.
    const Case cases[] = {
        {100, 100, 1}, {200, 100, 2}, {300, 100, 3},  {300, 150, 4}, {300, 200, 5},
        {200, 200, 6}, {100, 200, 7}, {100, 150, 8},  {96, 96, 1},   {104, 104, 1},
        {150, 150, 0}, {105, 150, 0}, {104, 130, -1}, // between the edge and the inner margin
        {50, 50, -1},  {294, 194, 0}, {295, 195, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestAreaHandles(c.x, c.y, area, image, 5, false), c.code) << c.x << ", " << c.y;
    // An area over the whole frame cannot move, but its handles answer.
    EXPECT_EQ(HitTestAreaHandles(150, 150, area, image, 5, true), AreaHandle::None);
    EXPECT_EQ(HitTestAreaHandles(300, 200, area, image, 5, true), AreaHandle::BottomRight);
    // An area equal to the image gives no move code at its centre even when the last argument is
    // false.
    EXPECT_EQ(HitTestAreaHandles(320, 240, {0, 0, 640, 480}, image, 5, false), AreaHandle::None);
    EXPECT_TRUE(CoversBounds({0, 0, 640, 480}, kBounds));
    // One missing column is enough for the area not to count as covering the frame.
    EXPECT_FALSE(CoversBounds({0, 0, 639, 480}, kBounds));
}

// The array index is the handle code, with 0 for moving. Opposite handles share a cursor, such as
// 1 and 5 or 4 and 8, so turning an area straight over keeps the same shape.
TEST(CameraAreaGeometryTest, EachHandleShowsItsResizeCursor) {
    const Qt::CursorShape expected[] = {Qt::SizeAllCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                        Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                        Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int code = 0; code <= 8; ++code)
        EXPECT_EQ(CursorForAreaHandle(code), expected[code]) << code;
    // Outside the area the ordinary arrow is expected, which has no slot in the array.
    EXPECT_EQ(CursorForAreaHandle(-1), Qt::ArrowCursor);
}

// A rectangle on a 400 x 300 sensor picture under every rotation and flip: mapped to the display and
// back it comes home, and where the display shows it is where the simulated camera's read-out puts
// those sensor pixels (the camera's own, independent arithmetic).
TEST(CameraAreaGeometryTest, MapCameraRectAgreesWithTheCameraReadOutForEveryRotationAndFlip) {
    const AreaRect sensor{40, 30, 140, 90};
    const float wp = 400, hp = 300;
    for (int rotation : {0, 90, 180, 270})
        for (int flips = 0; flips < 4; ++flips) {
            // The two low bits of flips select the mirrors: 1 is horizontal, 2 vertical and 3
            // both, giving four combinations for each rotation.
            const CameraOrientation o{(flips & 1) != 0, (flips & 2) != 0, rotation};
            // A quarter turn swaps the displayed width and height, and the mapping has to be told
            // so.
            const bool turned = rotation == 90 || rotation == 270;
            const AreaRect shown = MapCameraRect(sensor, false, o, wp, hp, turned);
            // The second argument reverses the direction, from display back to sensor, with all
            // other arguments unchanged.
            EXPECT_EQ(MapCameraRect(shown, true, o, wp, hp, turned), sensor)
                << rotation << " flips " << flips;
            SimFrameLayout layout;
            layout.width = 400;
            layout.height = 300;
            layout.hflip = o.hflip;
            layout.vflip = o.vflip;
            layout.rotation = rotation;
            const cv::Rect inFrame = AreaInFrame({40, 30, 140, 90}, layout);
            // cv::Rect stores a corner and a size, not two corners, so the mapped rectangle is
            // converted before the comparison.
            EXPECT_EQ(cv::Rect(int(shown.left), int(shown.top), int(shown.width()), int(shown.height())),
                      inFrame)
                << rotation << " flips " << flips;
        }
}

TEST(CameraAreaGeometryTest, KnownTurnsOfOneRectangle) {
    const AreaRect r{10, 20, 50, 40};
    const CameraOrientation none{};
    EXPECT_EQ(MapCameraRect(r, false, none, 400, 300, false), r);
    // The turned 90 degree case measures from the 300 side: left is 300 - 40 = 260 and right is
    // 300 - 20 = 280, while the old x range 10 to 50 becomes the y range.
    EXPECT_EQ(MapCameraRect(r, false, {false, false, 90}, 400, 300, true), (AreaRect{260, 10, 280, 50}));
    EXPECT_EQ(MapCameraRect(r, false, {false, false, 180}, 400, 300, false), (AreaRect{350, 260, 390, 280}));
    EXPECT_EQ(MapCameraRect(r, false, {false, false, 270}, 400, 300, true), (AreaRect{20, 350, 40, 390}));
    // A horizontal mirror subtracts from the width and swaps the edges: 400 - 50 = 350 and 400 -
    // 10 = 390.
    EXPECT_EQ(MapCameraRect(r, false, {true, false, 0}, 400, 300, false), (AreaRect{350, 20, 390, 40}));
    EXPECT_EQ(MapCameraRect(r, false, {false, true, 0}, 400, 300, false), (AreaRect{10, 260, 50, 280}));
    // A geometry that is not itself turned measures a quarter turn across the other side.
    EXPECT_EQ(MapCameraRect(r, false, {false, false, 90}, 400, 300, false), (AreaRect{360, 10, 380, 50}));
}

} // namespace
