#pragma once
// The table of measured values: the visible columns of the user's layout and one row of texts per
// table row of a layer (objects, composite objects, custom rows), collected for the exports; the
// list pane asks for the same cell texts one by one.

#include "measure/model/column_layout.h"
#include "measure/panes/measure_cells.h"
#include "measure/panes/measure_rows.h"

#include <QString>

#include <string>
#include <vector>

class CLayer;
class CustomCalculationRunner;
class LayerSet;
class Shape;

struct MeasureTableColumn {
    int code = 0;           // built-in code 0..24, or 128 for a custom column
    std::string customGuid; // the custom column when code is 128
    QString caption;
    int slot = 0; // its slot in the layout
};

struct MeasureTable {
    std::vector<MeasureTableColumn> columns;
    MeasureCells rows; // one text per column
    // Per row: the segment lengths of a polygon, multipoint curve or multi-segment line joined
    // with ";", else empty.
    std::vector<QString> segments;
    bool calibrated = false;
    // The layers the rows came from, in order, with their row counts (the HTML page's blocks).
    struct Layer {
        QString name;
        std::size_t rows = 0;
    };
    std::vector<Layer> layers;
};

// What a cell needs besides its row: the user's calculations and their runner (may be null).
struct MeasureCellSource {
    const UserLists* lists = nullptr;
    CustomCalculationRunner* runner = nullptr;
};

// The visible columns of the layout in display order.
std::vector<MeasureTableColumn> VisibleMeasureColumns(const MeasureColumnTable& layout);
// One cell of table row `row` (0-based) of a layer; empty when the row has nothing there.
QString MeasureCellText(CLayer& layer, const MeasureRow& row, int index, const MeasureTableColumn& column,
                        const MeasureCellSource& source);
// An object's cell (the row number for column 0, its value text, else its calculation's).
QString MeasureCellText(Shape& shape, int index, const MeasureTableColumn& column,
                        const MeasureCellSource& source = {});
// The segment lengths of objects of kind 6, 17 and 19, from the first while they can be had, joined
// with ";"; else empty. The text stays below 1024 characters: a value that would not fit is left
// out whole, never cut.
QString SegmentValuesText(const Shape& shape);
constexpr int kSegmentTextLimit = 1023;

// One object's exported row: a text per column and its segment lengths.
struct ShapeRowTexts {
    std::vector<QString> cells;
    QString segments;
};
ShapeRowTexts FormatShapeRow(Shape& shape, int index, const std::vector<MeasureTableColumn>& columns,
                             const MeasureCellSource& source = {});
// The rows of one layer; custom rows only when some calculation exists.
MeasureTable CollectMeasureTable(CLayer& layer, const std::vector<MeasureTableColumn>& columns,
                                 const MeasureCellSource& source = {}, bool showSubobjects = true);
enum class TableLayers { All, Current };
// The rows of the set's layers in layer order (each layer's rows numbered from 1), or of its current
// layer alone, with the layer blocks and the calibrated flag.
MeasureTable CollectLayerSetTable(LayerSet& set, const std::vector<MeasureTableColumn>& columns,
                                  const MeasureCellSource& source = {}, bool showSubobjects = true,
                                  TableLayers which = TableLayers::All);
// Appends `more`'s rows (same columns).
void AppendMeasureRows(MeasureTable& table, MeasureTable&& more);
// Whether the set is calibrated in a unit other than pixels (units in captions and footers).
bool MeasureTableCalibrated(const LayerSet& set);
// Drops the columns no row has a text in (the exports leave them out); the row number stays.
void PruneEmptyMeasureColumns(MeasureTable& table);
