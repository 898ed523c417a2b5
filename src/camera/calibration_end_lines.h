#pragma once
// The end lines of the magnification calibration line: at each end a line across the picture at a
// right angle to the calibration line, so the user can set both ends against features at the edge
// of the picture. A level line gets upright end lines from the picture's top to its bottom, an
// upright line level ones from its left to its right; any other line the perpendicular through each
// end, clipped to the picture.

#include <QLine>
#include <QPoint>
#include <QRect>

#include <array>

// Both end lines, first end first, in the coordinates of the ends and the picture rectangle.
std::array<QLine, 2> CalibrationEndLines(QPoint first, QPoint second, const QRect& picture);
