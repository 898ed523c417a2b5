/*
 * Finds which part of a two-ended line a point touches and moves that part by a step, kept within
 * the given bounds. The part can come from the hit test or from the held modifier keys, and arrow
 * keys translate into steps of one unit.
 */
#include "view/calibration_line_drag.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFlat = 1.0 / (1 << 23); // a line this flat counts as vertical or horizontal
constexpr double kNear = 4;
} // namespace

bool PointNearLine(QPointF p, QPointF a, QPointF b) {
    // Two equal ends land here too, so the division below does not meet a zero length.
    if (std::abs(a.x() - b.x()) < kFlat)
        return std::abs(p.x() - a.x()) <= kNear;
    if (std::abs(a.y() - b.y()) < kFlat)
        return std::abs(p.y() - a.y()) <= kNear;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double cross = dx * (p.y() - a.y()) - dy * (p.x() - a.x());
    // Squared distance from the endless line, compared without a root: a (0,0), b (30,40) and p
    // (0,5) give cross 150 and 22500 / 2500 = 9, within 16. Points beyond the ends count as well.
    return cross * cross / (dx * dx + dy * dy) <= kNear * kNear;
}

int HitCalibrationLine(QPointF p, QPointF a, QPointF b, double halfSide) {
    const auto near = [&](QPointF end) {
        return std::abs(p.x() - end.x()) <= halfSide && std::abs(p.y() - end.y()) <= halfSide;
    };
    // The ends are tested before the line, which runs through them; where both squares cover p,
    // First wins.
    if (near(a))
        return CalibrationPart::First;
    if (near(b))
        return CalibrationPart::Second;
    return PointNearLine(p, a, b) ? CalibrationPart::WholeLine : CalibrationPart::None;
}

void MoveCalibrationLine(int part, double dx, double dy, QPointF& a, QPointF& b, QSizeF bounds) {
    const double w = bounds.width(), h = bounds.height();
    if (w < 1 || h < 1)
        return;
    const auto clampPoint = [w, h](QPointF p) {
        return QPointF(std::clamp(p.x(), 0.0, w), std::clamp(p.y(), 0.0, h));
    };
    if (part == CalibrationPart::First) {
        a = clampPoint(a + QPointF(dx, dy));
    } else if (part == CalibrationPart::Second) {
        b = clampPoint(b + QPointF(dx, dy));
    } else if (part == CalibrationPart::WholeLine) {
        // One shared step keeps length and slope: with w 100 and ends at x 10 and 40, a dx of -25
        // becomes -10, giving 0 and 30. The ends must not be further apart than w, or the limits
        // would cross.
        dx = std::clamp(dx, -std::min(a.x(), b.x()), w - std::max(a.x(), b.x()));
        dy = std::clamp(dy, -std::min(a.y(), b.y()), h - std::max(a.y(), b.y()));
        a = clampPoint(a + QPointF(dx, dy));
        b = clampPoint(b + QPointF(dx, dy));
    }
}

int CalibrationKeyPart(HeldModifierSides held) {
    // The left key wins when both sides are held.
    if (held.left)
        return CalibrationPart::First;
    return held.right ? CalibrationPart::Second : CalibrationPart::None;
}

std::optional<QPointF> CalibrationKeyStep(int key) {
    switch (key) {
    case Qt::Key_Left:
        return QPointF(-1, 0);
    case Qt::Key_Up:
        return QPointF(0, -1);
    case Qt::Key_Right:
        return QPointF(1, 0);
    case Qt::Key_Down:
        return QPointF(0, 1);
    default:
        return std::nullopt;
    }
}
