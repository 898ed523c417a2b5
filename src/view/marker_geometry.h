#pragma once
// The alignment markers of a live view, as lines and circles in the picture's drawing coordinates:
// Crosshairs (four 45-degree lines through the centre, two each side of it at the gap), Circle (a
// cross of half the picture's width and height and two circles of 1/16 and 1/12 of its smaller side)
// and Circle with Hole (the same with a gap round the centre).

#include <QLine>
#include <QPoint>
#include <QRect>

#include <vector>

namespace MarkerKind {
enum : int { None = 0, Crosshairs = 1, Circle = 2, CircleWithHole = 3 };
} // namespace MarkerKind

struct MarkerShapes {
    std::vector<QLine> lines;
    std::vector<int> circleRadii; // centred on the centre
    QPoint centre;
};

// `picture` is the shown picture (drawing coordinates), `centre` the centre in the same
// coordinates, `gapX`, `gapY` 3 screen pixels scaled to the screen's density.
MarkerShapes MarkerShapesFor(int kind, const QRect& picture, QPoint centre, int gapX, int gapY);
