// Dragging the grey-level area: which part a press takes and where each part goes, kept inside the
// picture and at least one pixel wide and high.
#include "camera/grey_area_drag.h"

#include <gtest/gtest.h>

namespace {

const QRect kArea(100, 50, 40, 30); // x 100..139, y 50..79
const QSize kPicture(300, 200);

TEST(GreyAreaDrag, PressTakesACornerTheWholeAreaOrNothing) {
    const struct {
        QPointF at;
        GreyAreaPart part;
    } cases[] = {
        {{100, 50}, GreyAreaPart::TopLeft},   {{142, 48}, GreyAreaPart::TopRight},
        {{98, 81}, GreyAreaPart::BottomLeft}, {{140, 80}, GreyAreaPart::BottomRight},
        {{120, 65}, GreyAreaPart::Whole},     {{95, 65}, GreyAreaPart::None},
        {{120, 90}, GreyAreaPart::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitGreyArea(kArea, c.at, 3), c.part) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(HitGreyArea(QRect(), {0, 0}, 3), GreyAreaPart::None);
}

TEST(GreyAreaDrag, PartsMoveAndStayInsideThePicture) {
    const struct {
        GreyAreaPart part;
        QPoint delta;
        QRect expected;
    } cases[] = {
        {GreyAreaPart::Whole, {10, -5}, QRect(110, 45, 40, 30)},
        {GreyAreaPart::Whole, {1000, 1000}, QRect(260, 170, 40, 30)}, // stops at the far edges
        {GreyAreaPart::Whole, {-1000, -1000}, QRect(0, 0, 40, 30)},
        {GreyAreaPart::TopLeft, {-20, -10}, QRect(80, 40, 60, 40)},
        {GreyAreaPart::TopLeft, {100, 100}, QRect(139, 79, 1, 1)}, // never inside out
        {GreyAreaPart::BottomRight, {500, 500}, QRect(100, 50, 200, 150)},
        {GreyAreaPart::TopRight, {5, -100}, QRect(100, 0, 45, 80)},
        {GreyAreaPart::BottomLeft, {-200, -100}, QRect(0, 50, 140, 1)},
        {GreyAreaPart::None, {5, 5}, kArea},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DragGreyArea(kArea, c.part, c.delta, kPicture), c.expected)
            << int(c.part) << " by " << c.delta.x() << "," << c.delta.y();
}

} // namespace
