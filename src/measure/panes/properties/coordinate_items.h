#pragma once
// The coordinates group of the property pane: the points an object reports, either named points
// (each edited through Shape::SetCoordinate) or, for a polygon, one list of all its vertices
// (edited one vertex at a time, written back as the whole list), and the clamps of an edit.

#include "measure/objects/value_text.h"

#include <QString>

#include <vector>

class Shape;

struct CoordinateItem {
    enum class Kind { Point, PointList };
    Kind kind = Kind::Point;
    QString name;              // a point's caption; may be empty
    POINT point{0, 0};         // a point
    std::vector<POINT> points; // a point list
};

// Whether an object reports its points as one list (a polygon's vertices).
bool ReportsPointList(const Shape& shape);
// The coordinate items of an object's point references.
std::vector<CoordinateItem> CoordinateItemsOf(const Shape& shape, const MeasureResults& results);
// Same count and kinds, item by item (list lengths may differ).
bool SameCoordinateLayout(const std::vector<CoordinateItem>& a, const std::vector<CoordinateItem>& b);

// A point-list number brought into 1..count (0 and below give 1, above the count gives the count).
int ClampPointNumber(int number, int count);
// An x brought into left..right of the image rectangle ('X'), a y into top..bottom ('Y').
int ClampToImage(int value, char axis, RECT imageRect);

// Stores an edited coordinate into the object: point `index` of the items, or vertex `vertex`
// (0-based) of a point list. False when nothing changed.
bool ApplyCoordinate(Shape& shape, std::vector<CoordinateItem>& items, int index, int vertex, char axis,
                     int value);
