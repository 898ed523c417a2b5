#pragma once
// Moving the magnification calibration line over a picture: which part a point takes (an end, or
// the whole line near it) and the step that moves that part within the picture.

#include "document/view_overlay.h"

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace CalibrationPart {
enum : int { None = -1, First = 0, Second = 1, WholeLine = 2 };
} // namespace CalibrationPart

// Near the infinite line through a and b: within 4 of a vertical or horizontal line, else a squared
// perpendicular distance of at most 16 (all in the same pixels).
bool PointNearLine(QPointF point, QPointF a, QPointF b);

// The part under a point: an end within `halfSide` of it (the first end first), else the line
// when the point is near it.
int HitCalibrationLine(QPointF point, QPointF a, QPointF b, double halfSide);

// Moves one end (clamped to 0..width, 0..height) or the whole line (the step cut so that neither
// end leaves the picture). Nothing while the picture is smaller than a pixel.
void MoveCalibrationLine(int part, double dx, double dy, QPointF& a, QPointF& b, QSizeF bounds);

// The end an arrow key moves: the first with a left Ctrl or Shift held, the second with only a
// right one; None without either.
int CalibrationKeyPart(HeldModifierSides held);
// The arrow key's step in image pixels (Qt key codes); none for other keys.
std::optional<QPointF> CalibrationKeyStep(int key);
