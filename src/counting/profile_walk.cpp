/*
 * Walks the segments of a path in integer steps and appends their pixels to one list shared by the
 * whole path.
 */
#include "counting/profile_walk.h"

#include <cstdlib>

void WalkSegment(QPoint from, QPoint to, std::vector<QPoint>& out) {
    int x = from.x(), y = from.y();
    int dx = to.x() - x, dy = to.y() - y;
    const int xStep = dx < 0 ? -1 : 1, yStep = dy < 0 ? -1 : 1;
    dx = std::abs(dx);
    dy = std::abs(dy);
    const auto keep = [&out](int px, int py) {
        // Just the last pixel is compared, so a path that crosses itself keeps the crossing twice.
        if (out.empty() || out.back() != QPoint(px, py))
            out.emplace_back(px, py);
    };
    if (dx > dy) {
        // The sign of err says when to step sideways. From (0,0) to (4,2) it runs 0, 4, 0, 4 and
        // gives (0,0), (1,0), (2,1), (3,1).
        int err = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            keep(x, y);
            if (err > 0) {
                y += yStep;
                err += 2 * dy - 2 * dx;
            } else {
                err += 2 * dy;
            }
            x += xStep;
        }
    } else {
        // Exact diagonals come here and step both ways each time; a segment of no length appends
        // nothing.
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            keep(x, y);
            if (err > 0) {
                x += xStep;
                err += 2 * dx - 2 * dy;
            } else {
                err += 2 * dx;
            }
            y += yStep;
        }
    }
}

std::vector<QPoint> WalkProfilePath(const std::vector<QPoint>& vertices, bool closed) {
    std::vector<QPoint> out;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        WalkSegment(vertices[i], vertices[i + 1], out);
    if (closed && vertices.size() > 1)
        WalkSegment(vertices.back(), vertices.front(), out);
    return out;
}
