#include "measure/panes/measure_table.h"

#include "measure/model/layer_set.h"
#include "sdk/lngx/lngx.h"

std::vector<MeasureTableColumn> VisibleMeasureColumns(const MeasureColumnTable& layout) {
    std::vector<MeasureTableColumn> columns;
    for (int k = 0; k < kColumnSlots; ++k) {
        const ColumnSlot& slot = layout.columns[std::size_t(k)];
        if (!slot.visible)
            continue;
        if (slot.isCustom() && slot.customGuid.empty())
            continue;
        QString caption = slot.caption;
        if (caption.isEmpty() && !slot.isCustom())
            caption = lngx_string(BuiltInColumnCaptionKey(slot.code));
        columns.push_back({slot.code, slot.customGuid, caption, k});
    }
    return columns;
}

QString MeasureCellText(Shape& shape, int row, const MeasureTableColumn& column) {
    if (column.code == 0)
        return QString::number(row + 1);
    if (column.code >= 1 && column.code < kBuiltInColumns) {
        QString text;
        if (shape.FormatColumn(column.code, &text, true))
            return text;
    }
    return {};
}

MeasureTable CollectMeasureTable(const CLayer& layer, const std::vector<MeasureTableColumn>& columns) {
    MeasureTable table;
    table.columns = columns;
    table.rows.reserve(layer.shapes().size());
    int row = 0;
    for (const auto& shape : layer.shapes()) {
        std::vector<QString> cells;
        cells.reserve(columns.size());
        for (const MeasureTableColumn& column : columns)
            cells.push_back(MeasureCellText(*shape, row, column));
        table.rows.push_back(std::move(cells));
        ++row;
    }
    return table;
}

void PruneEmptyMeasureColumns(MeasureTable& table) {
    if (table.rows.empty())
        return; // a header alone still names the columns
    for (std::size_t c = table.columns.size(); c-- > 0;) {
        bool empty = true;
        for (const auto& row : table.rows)
            if (!row[c].isEmpty()) {
                empty = false;
                break;
            }
        if (!empty)
            continue;
        table.columns.erase(table.columns.begin() + std::ptrdiff_t(c));
        for (auto& row : table.rows)
            row.erase(row.begin() + std::ptrdiff_t(c));
    }
}
