#pragma once
// The rows of one layer in the measurement table: its objects in list order (texts, scale bars and
// arrows have none), each complete composite object after its last member, or in its members'
// place when sub-objects are hidden (then the members of every typed group have no row), and after
// the object rows one row per custom row. A plain group made by Combine has no row and hides none.

#include <vector>

class CLayer;
class Shape;
struct CustomRow;
struct ShapeGroup;
struct UserLists;

struct MeasureRow {
    enum class Kind { Object, Composite, Custom };
    Kind kind = Kind::Object;
    Shape* shape = nullptr;               // Object
    const ShapeGroup* group = nullptr;    // Composite
    int groupOrdinal = 0;                 // Composite: 1 for the first group of its type in the layer
    const CustomRow* customRow = nullptr; // Custom
};

// Whether an object kind has a table row (texts 7, scale bars 15 and arrows 18 have none).
bool KindHasTableRow(int objectKind);
// The object rows, then (when there is at least one) the custom rows of `lists`.
std::vector<MeasureRow> LayerTableRows(CLayer& layer, const UserLists& lists, bool showSubobjects);
int CountObjectRows(const std::vector<MeasureRow>& rows);
// The object's own row, or -1.
int RowOfShape(const std::vector<MeasureRow>& rows, const Shape* shape);
// The row of the composite object holding the object, or -1.
int GroupRowOfShape(const std::vector<MeasureRow>& rows, const Shape* shape);
