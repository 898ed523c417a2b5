/*
 * Checks picking and dragging a line with two ends. A hit test sorts the pointer into first end,
 * second end, whole line or nothing, and the move function then shifts the points of that part in
 * place while keeping them inside the picture.
 */
#include "view/calibration_line_drag.h"

#include <gtest/gtest.h>

TEST(CalibrationLineDrag, NearTheLineAndItsEnds) {
    EXPECT_TRUE(PointNearLine({14, 50}, {10, 0}, {10, 100})) << "vertical: within 4";
    EXPECT_FALSE(PointNearLine({15, 50}, {10, 0}, {10, 100}));
    EXPECT_TRUE(PointNearLine({50, 6}, {0, 10}, {100, 10}));
    EXPECT_TRUE(PointNearLine({50, 52}, {0, 0}, {100, 100})) << "distance sqrt(2)";
    // The offset of 8 pixels is 8 / sqrt(2), about 5.7 from the diagonal, so it misses the reach
    // of 4.
    EXPECT_FALSE(PointNearLine({50, 58}, {0, 0}, {100, 100}));
    // This point is also 0.7 from the line itself, so the ends must be tried before the line.
    EXPECT_EQ(HitCalibrationLine({12, 11}, {10, 10}, {90, 90}, 6), CalibrationPart::First);
    EXPECT_EQ(HitCalibrationLine({88, 93}, {10, 10}, {90, 90}, 6), CalibrationPart::Second);
    EXPECT_EQ(HitCalibrationLine({50, 51}, {10, 10}, {90, 90}, 6), CalibrationPart::WholeLine);
    EXPECT_EQ(HitCalibrationLine({50, 80}, {10, 10}, {90, 90}, 6), CalibrationPart::None);
}

TEST(CalibrationLineDrag, EndsClampAndTheWholeLineStopsAtTheEdge) {
    QPointF a(10, 10), b(90, 50);
    // Each axis clamps by itself: x goes from 10 to -10 and stops at 0, y becomes 10.5.
    MoveCalibrationLine(CalibrationPart::First, -20, 0.5, a, b, {100, 60});
    EXPECT_EQ(a, QPointF(0, 10.5));
    // One shift serves both ends, which keeps length and slope: x is cut from 30 to 10 by the
    // second end, y from -100 to -10.5 by the first.
    MoveCalibrationLine(CalibrationPart::WholeLine, 30, -100, a, b, {100, 60});
    EXPECT_EQ(a, QPointF(10, 0)) << "cut to keep the second end at the right edge and the first at the top";
    EXPECT_EQ(b, QPointF(100, 39.5));
    MoveCalibrationLine(CalibrationPart::Second, 5, 5, a, b, {0, 0});
    EXPECT_EQ(b, QPointF(100, 39.5)) << "no picture, no move";
}
