#pragma once
// The table of measured values of one layer: the visible columns of the user's layout and one row
// of texts per object, collected for the exports (the list pane asks cell by cell instead).

#include "measure/model/column_layout.h"

#include <QString>

#include <string>
#include <vector>

class CLayer;
class Shape;

struct MeasureTableColumn {
    int code = 0;           // built-in code 0..24, or 128 for a custom column
    std::string customGuid; // the custom column when code is 128
    QString caption;
    int slot = 0; // its slot in the layout
};

struct MeasureTable {
    std::vector<MeasureTableColumn> columns;
    std::vector<std::vector<QString>> rows; // one text per column
};

// The visible columns of the layout in display order.
std::vector<MeasureTableColumn> VisibleMeasureColumns(const MeasureColumnTable& layout);
// One cell: the row number for column 0, the object's value text, else empty.
QString MeasureCellText(Shape& shape, int row, const MeasureTableColumn& column);
MeasureTable CollectMeasureTable(const CLayer& layer, const std::vector<MeasureTableColumn>& columns);
// Drops the columns no row has a text in (the exports leave them out).
void PruneEmptyMeasureColumns(MeasureTable& table);
