/*
 * Checks the lines and circle radii computed for the marker kinds from a picture rectangle, a
 * centre point and two gap distances.
 */
#include "view/marker_geometry.h"

#include <gtest/gtest.h>

TEST(MarkerGeometry, CircleOnAThousandByEightHundredPicture) {
    const MarkerShapes s =
        MarkerShapesFor(MarkerKind::Circle, QRect(0, 0, 1000, 800), QPoint(500, 400), 3, 3);
    ASSERT_EQ(s.lines.size(), 2u);
    // Each arm reaches a quarter of the picture's size from the centre: 500 - 250 to 500 + 250
    // across, 400 - 200 to 400 + 200 down.
    EXPECT_EQ(s.lines[0], QLine(250, 400, 750, 400));
    EXPECT_EQ(s.lines[1], QLine(500, 200, 500, 600));
    EXPECT_EQ(s.circleRadii, (std::vector<int>{50, 66}));
}

TEST(MarkerGeometry, CircleWithHoleLeavesTheGapAndCrosshairsRunAtFortyFiveDegrees) {
    const MarkerShapes hole =
        MarkerShapesFor(MarkerKind::CircleWithHole, QRect(0, 0, 1000, 800), QPoint(500, 400), 3, 4);
    ASSERT_EQ(hole.lines.size(), 4u);
    // The last two arguments are the gaps: the left arm stops 3 short of x = 500 and the lower one
    // starts 4 below y = 400.
    EXPECT_EQ(hole.lines[0], QLine(250, 400, 497, 400));
    EXPECT_EQ(hole.lines[3], QLine(500, 404, 500, 600));
    const MarkerShapes cross =
        MarkerShapesFor(MarkerKind::Crosshairs, QRect(0, 0, 1000, 800), QPoint(500, 400), 3, 3);
    ASSERT_EQ(cross.lines.size(), 4u);
    EXPECT_TRUE(cross.circleRadii.empty());
    for (const QLine& l : cross.lines)
        EXPECT_EQ(std::abs(l.dx()), std::abs(l.dy())) << "45 degrees";
    EXPECT_EQ(cross.lines[0], QLine(97, 0, 897, 800)); // x = y + 500 - 400 - 3
    EXPECT_TRUE(MarkerShapesFor(MarkerKind::None, QRect(0, 0, 10, 10), QPoint(), 3, 3).lines.empty());
}
