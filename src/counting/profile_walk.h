#pragma once
// The pixels a line profile visits: each segment walked from its start to its end with the
// integer line algorithm (Bresenham's), the end pixel left to the next segment, and a pixel equal
// to the last one kept only once. A polyline's inner vertices appear once, its last vertex not at
// all; a closed polygon ends on the pixel before its first point.

#include <QPoint>

#include <vector>

// The pixels of one segment from `from` up to, not including, `to`, appended to `out`.
void WalkSegment(QPoint from, QPoint to, std::vector<QPoint>& out);

// The pixels along the vertices; `closed` also walks from the last vertex back to the first.
std::vector<QPoint> WalkProfilePath(const std::vector<QPoint>& vertices, bool closed);
