#pragma once
// Placing, erasing and sizing manual-count marks. Marks are image pixels; on screen a mark is a box
// of half-width size x percent / 100 at the screen's dpi, whatever the zoom.

#include "counting/manual_count_sets.h"

#include <QPoint>
#include <QSize>

// Image pixel to view pixel: x * numerator / denominator, rounded.
struct MarkZoom {
    int numerator = 1;
    int denominator = 1;
};

int MarkHalfWidth(int size, int percent, int dpi);
// The view point (relative to the picture's top-left) of an image point.
QPoint MarkViewPoint(const CountMark& mark, MarkZoom zoom);

// Appends the image point to the current category when there is one and the point lies inside the
// picture; true when a mark was placed.
bool PlaceMark(std::vector<CountCategory>& categories, int current, QPoint imagePoint, QSize picture);

// Removes, from every category, its first mark within the mark's hit radius of the click (client
// point; `pictureOrigin` is where the picture's top-left lies in the client area); the number of
// marks removed.
int EraseMarksAt(std::vector<CountCategory>& categories, QPoint click, QPoint pictureOrigin, MarkZoom zoom,
                 int dpi);
