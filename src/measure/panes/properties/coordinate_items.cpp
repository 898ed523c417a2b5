/*
 * Turns the points an object reports into the items of the coordinates group and writes an edited
 * number back into the object. An item's place in the vector doubles as the point index handed to
 * the object, so the items must keep the order of the reported points. A point list is one item
 * that carries its vertices, and an edit rewrites it whole.
 */
#include "measure/panes/properties/coordinate_items.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"

bool ReportsPointList(const Shape& shape) {
    // Both tests must hold: a Poly stored under another kind reports named points instead.
    return shape.storedKind() == ObjectKind::Polygon && dynamic_cast<const Poly*>(&shape) != nullptr;
}

std::vector<CoordinateItem> CoordinateItemsOf(const Shape& shape, const MeasureResults& results) {
    std::vector<CoordinateItem> items;
    // The list item is returned even when there are no points, so such an object yields exactly
    // one item.
    if (ReportsPointList(shape)) {
        CoordinateItem list;
        list.kind = CoordinateItem::Kind::PointList;
        for (const PointRef& ref : results.points)
            list.points.push_back(ref.point);
        items.push_back(std::move(list));
        return items;
    }
    for (const PointRef& ref : results.points)
        items.push_back({CoordinateItem::Kind::Point, ref.caption, ref.point, {}});
    return items;
}

bool SameCoordinateLayout(const std::vector<CoordinateItem>& a, const std::vector<CoordinateItem>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind)
            return false;
    return true;
}

int ClampPointNumber(int number, int count) {
    if (number <= 0)
        return 1;
    // The result lies in 1..count when count is at least 1.
    return number > count ? count : number;
}

int ClampToImage(int value, char axis, RECT r) {
    const int low = axis == 'X' ? r.left : r.top;
    // The right and bottom values themselves pass: with right 640, 640 stays and 700 gives 640. An
    // axis other than 'X' is taken as y.
    const int high = axis == 'X' ? r.right : r.bottom;
    if (value < low)
        return low;
    return value > high ? high : value;
}

bool ApplyCoordinate(Shape& shape, std::vector<CoordinateItem>& items, int index, int vertex, char axis,
                     int value) {
    if (index < 0 || index >= int(items.size()) || (axis != 'X' && axis != 'Y'))
        return false;
    CoordinateItem& item = items[std::size_t(index)];
    if (item.kind == CoordinateItem::Kind::Point) {
        LONG& field = axis == 'X' ? item.point.x : item.point.y;
        // An unchanged value leaves before the object is touched.
        if (field == value)
            return false;
        field = value;
        shape.Editing().SetCoordinate(index, item.point);
        return true;
    }
    if (vertex < 0 || vertex >= int(item.points.size()))
        return false;
    LONG& field = axis == 'X' ? item.points[std::size_t(vertex)].x : item.points[std::size_t(vertex)].y;
    if (field == value)
        return false;
    // The item's own copy changes first, because the polygon takes the complete list from it.
    field = value;
    if (auto* poly = dynamic_cast<Poly*>(&shape))
        poly->SetPointList(item.points);
    return true;
}
