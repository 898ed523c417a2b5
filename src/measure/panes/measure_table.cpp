/*
 * Turns a layer's rows and the visible columns into cell texts, and gathers them into a table for
 * display or export. A cell's text comes from the object's own values, or from the first user
 * calculation that fits the row and column, run through the source's runner. Collecting a set of
 * layers collects one layer at a time and appends the rows, noting each layer's row count so that
 * an export can split them again. Segment texts are kept beside the rows, one entry per row, and
 * the two must grow together.
 */
#include "measure/panes/measure_table.h"

#include "measure/model/layer_set.h"
#include "measure/objects/value_text.h"
#include "measure/panes/custom_calculation_runner.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>
#include <iterator>

namespace {

bool ColumnMatches(const CustomCalculation& c, const MeasureTableColumn& column) {
    // Code 128 marks a custom column, and such columns share that code, so only the guid tells
    // them apart.
    if (column.code == 128)
        return c.columnGuid == column.customGuid;
    return c.columnGuid.empty() && c.columnCode == column.code;
}

// The first calculation for this kind of row and this column, or none.
template <typename Fits>
const CustomCalculation* FindCalculation(const MeasureCellSource& source, const MeasureTableColumn& column,
                                         Fits fits) {
    if (!source.lists)
        return nullptr;
    // List order decides: when two calculations fit the same cell, the earlier one is used.
    for (const CustomCalculation& c : source.lists->calculations)
        if (fits(c) && ColumnMatches(c, column))
            return &c;
    return nullptr;
}

std::optional<QString> Run(const MeasureCellSource& source, const CustomCalculation& c,
                           const std::vector<Shape*>& shapes) {
    // No runner gives the same result as a script that yields nothing, so the callers need only
    // one fallback.
    if (!source.runner)
        return std::nullopt;
    return source.runner->Run(c, shapes);
}

// One object's calculation, run only on a finished object; the text is kept in the object (by the
// calculation's id) for the property pane's values-only refreshes.
std::optional<QString> EvaluateCalculation(const MeasureCellSource& source, const CustomCalculation& c,
                                           Shape& shape) {
    if (!shape.complete)
        return std::nullopt;
    std::optional<QString> text = Run(source, c, {&shape});
    // Without a result the stored text is left as it was, so an earlier one can remain there
    // although the table cell shows "n/a".
    if (text)
        shape.customValues[QString::fromStdString(c.guid)] = *text;
    return text;
}

QString NotAvailable() {
    return lngx_string("ids_na");
}

QString CompositeCellText(const ShapeGroup& group, int ordinal, const MeasureTableColumn& column,
                          const MeasureCellSource& source) {
    if (column.code == 1) {
        if (!group.name.isEmpty())
            return group.name;
        const CustomObjectType* type = source.lists ? FindObjectType(*source.lists, group.typeGuid) : nullptr;
        // The second group of a type named "Hole" reads "Hole2"; if the type is not in the lists,
        // the ordinal stands alone as "2".
        return (type ? type->name : QString()) + QString::number(ordinal);
    }
    const CustomCalculation* c = FindCalculation(source, column, [&group](const CustomCalculation& k) {
        return k.drawType == DT_MEAOBJ && k.objectTypeGuid == group.typeGuid;
    });
    // A blank cell means that no calculation applies here; "n/a" below means that one applies but
    // has no result.
    if (!c)
        return {};
    if (!group.complete || group.members.empty())
        return NotAvailable();
    return Run(source, *c, group.members).value_or(NotAvailable());
}

QString CustomRowCellText(CLayer& layer, const CustomRow& row, const MeasureTableColumn& column,
                          const MeasureCellSource& source) {
    const CustomCalculation* c = FindCalculation(source, column, [&row](const CustomCalculation& k) {
        return k.drawType == DT_NONE && k.rowGuid == row.guid;
    });
    // The name column falls back to the row's own name here and in the two exits below, so a
    // custom row stays recognizable even when its script gives nothing.
    if (!c)
        return column.code == 1 ? row.name : QString();
    std::vector<Shape*> shapes;
    // The calculation runs over the objects of the whole layer, including members whose own rows
    // are hidden, but without the kinds that have no table row.
    for (const auto& s : layer.shapes())
        if (KindHasTableRow(s->GetObjectKind()))
            shapes.push_back(s.get());
    if (shapes.empty())
        return column.code == 1 ? row.name : QString();
    return Run(source, *c, shapes).value_or(column.code == 1 ? row.name : QString());
}

} // namespace

std::vector<MeasureTableColumn> VisibleMeasureColumns(const MeasureColumnTable& layout) {
    std::vector<MeasureTableColumn> columns;
    for (int k = 0; k < kColumnSlots; ++k) {
        const ColumnSlot& slot = layout.columns[std::size_t(k)];
        // Code 0 is the row number only in slot 0; in a later slot it marks an unused one.
        if (!slot.visible || (k > 0 && slot.code == 0))
            continue;
        if (slot.isCustom() && slot.customGuid.empty())
            continue;
        QString caption = slot.caption;
        if (caption.isEmpty() && !slot.isCustom())
            caption = lngx_string(BuiltInColumnCaptionKey(slot.code));
        // The slot index k is kept with the column, as positions in the result shift when slots
        // are skipped.
        columns.push_back({slot.code, slot.customGuid, caption, k});
    }
    return columns;
}

QString MeasureCellText(Shape& shape, int index, const MeasureTableColumn& column,
                        const MeasureCellSource& source) {
    if (column.code == 0)
        return QString::number(index + 1);
    if (column.code >= 1 && column.code < kBuiltInColumns) {
        QString text;
        // When the object has no value for a built-in column, control falls through to the
        // calculations, so a calculation can fill a built-in column but not replace a value the
        // object supplies.
        if (shape.Values().FormatColumn(column.code, &text, true))
            return text;
    }
    const int drawType = shape.GetDrawType();
    const CustomCalculation* c = FindCalculation(source, column, [drawType](const CustomCalculation& k) {
        // Calculations bound to a composite type are ruled out here; they belong to that type's
        // group rows.
        return k.objectTypeGuid.empty() && k.drawType == drawType;
    });
    if (!c)
        return {};
    return EvaluateCalculation(source, *c, shape).value_or(NotAvailable());
}

QString MeasureCellText(CLayer& layer, const MeasureRow& row, int index, const MeasureTableColumn& column,
                        const MeasureCellSource& source) {
    if (column.code == 0)
        return QString::number(index + 1);
    switch (row.kind) {
    case MeasureRow::Kind::Object:
        return MeasureCellText(*row.shape, index, column, source);
    case MeasureRow::Kind::Composite:
        return CompositeCellText(*row.group, row.groupOrdinal, column, source);
    case MeasureRow::Kind::Custom:
        return CustomRowCellText(layer, *row.customRow, column, source);
    }
    return {};
}

QString SegmentValuesText(const Shape& shape) {
    const int kind = shape.GetObjectKind();
    if (kind != 6 && kind != 17 && kind != 19)
        return {};
    QString text;
    double length = 0;
    // The first segment whose length cannot be read ends the list.
    for (int k = 0, n = shape.Values().GetSegmentCount();
         k < n && shape.Values().GetSegmentLength(k, &length); ++k) {
        const QString value = FormatSingle(length);
        const qsizetype grown = text.size() + (text.isEmpty() ? 0 : 1) + value.size();
        // Skips this value but tries the later ones, as a shorter one may still fit. With a limit
        // of 10 and 8 characters so far, "12.5" would need 8 + 1 + 4 = 13 and is left out, while
        // "7" makes exactly 10 and is kept.
        if (grown > kSegmentTextLimit)
            continue;
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += value;
    }
    return text;
}

ShapeRowTexts FormatShapeRow(Shape& shape, int index, const std::vector<MeasureTableColumn>& columns,
                             const MeasureCellSource& source) {
    ShapeRowTexts row;
    row.cells.reserve(columns.size());
    for (const MeasureTableColumn& column : columns)
        row.cells.push_back(MeasureCellText(shape, index, column, source));
    row.segments = SegmentValuesText(shape);
    return row;
}

MeasureTable CollectMeasureTable(CLayer& layer, const std::vector<MeasureTableColumn>& columns,
                                 const MeasureCellSource& source, bool showSubobjects) {
    // Stands in when the source has no lists. It is static because the rows and the reference
    // point into the lists in use.
    static const UserLists kNoLists;
    const UserLists& lists = source.lists ? *source.lists : kNoLists;
    std::vector<MeasureRow> rows = LayerTableRows(layer, lists, showSubobjects);
    // Exports write custom rows only when some calculation can fill them.
    if (lists.calculations.empty())
        rows.resize(std::size_t(CountObjectRows(rows)));
    MeasureTable table;
    table.columns = columns;
    table.rows.reserve(rows.size(), columns.size());
    table.segments.reserve(rows.size());
    std::vector<QString> cells;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].kind == MeasureRow::Kind::Object) {
            ShapeRowTexts texts = FormatShapeRow(*rows[r].shape, int(r), columns, source);
            table.rows.push_back(texts.cells);
            table.segments.push_back(std::move(texts.segments));
            continue;
        }
        cells.clear();
        for (const MeasureTableColumn& column : columns)
            cells.push_back(MeasureCellText(layer, rows[r], int(r), column, source));
        table.rows.push_back(cells);
        // Group and custom rows have no segments, but the empty entry keeps the segment list in
        // step with the rows.
        table.segments.push_back(QString());
    }
    return table;
}

MeasureTable CollectLayerSetTable(LayerSet& set, const std::vector<MeasureTableColumn>& columns,
                                  const MeasureCellSource& source, bool showSubobjects, TableLayers which) {
    MeasureTable table;
    table.columns = columns;
    table.calibrated = MeasureTableCalibrated(set);
    for (const std::unique_ptr<CLayer>& layer : set.layers()) {
        if (which == TableLayers::Current && layer.get() != set.currentLayer())
            continue;
        MeasureTable rows = CollectMeasureTable(*layer, columns, source, showSubobjects);
        // The count is taken before the rows are handed on. A layer without rows is listed too,
        // with a count of 0.
        table.layers.push_back(
            {layer->name().isEmpty() ? layer->displayText() : layer->name(), rows.rows.size()});
        AppendMeasureRows(table, std::move(rows));
    }
    return table;
}

// The segment texts are moved out of the source, so its segments must not be read afterwards; its
// cells are copied. Captions, layers and calibration of the target stay as they are.
void AppendMeasureRows(MeasureTable& table, MeasureTable&& more) {
    table.rows.Append(more.rows);
    std::move(more.segments.begin(), more.segments.end(), std::back_inserter(table.segments));
}

bool MeasureTableCalibrated(const LayerSet& set) {
    return IsCalibration(set.calibration());
}

void PruneEmptyMeasureColumns(MeasureTable& table) {
    if (table.rows.empty())
        return; // a header alone still names the columns
    std::vector<bool> dropped(table.columns.size(), true);
    // The row number column is exempt from the start; the other columns count as empty until a row
    // shows a text in them.
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        dropped[c] = !(table.columns[c].code == 0 && table.columns[c].slot == 0);
    // A column beyond the end of a short row counts as empty in that row. With texts "5", "" and
    // "6", "x" in columns 1 and 2, the "x" alone is enough to keep column 2.
    for (const MeasureCells::Row row : table.rows)
        for (std::size_t c = 0; c < dropped.size() && c < row.size(); ++c)
            dropped[c] = dropped[c] && row.Utf8(c).empty();
    if (std::find(dropped.begin(), dropped.end(), true) == dropped.end())
        return;
    table.rows = table.rows.WithoutColumns(dropped);
    // Goes from the back so that an erased column does not shift the ones still to be checked; the
    // flags refer to the old positions.
    for (std::size_t c = table.columns.size(); c-- > 0;)
        if (dropped[c])
            table.columns.erase(table.columns.begin() + std::ptrdiff_t(c));
}
