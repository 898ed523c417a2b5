/*
 * Writes the measurement table into a one-sheet workbook: a caption row, then the table rows, then
 * the column widths. The columns to export are picked once, and that list maps sheet columns to
 * table columns for captions, cells and widths alike. Segment values follow to the right, without
 * captions. Closing the sheet is what produces the file and the result.
 */
#include "measure/panes/xlsx_export.h"

#include "measure/model/user_lists.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/value_text.h"
#include "measure/panes/xlsx_sheet.h"

#include <QList>

#include <algorithm>
#include <string>

namespace {

enum class UnitKind { None, Length, Area, Angle };

// Built-in columns are classified by code alone. Code 128 is a custom column, whose kind comes
// from the user's calculation with the same guid; without lists or a match it has no unit.
UnitKind KindOfColumn(const MeasureTableColumn& column, const UserLists* lists) {
    switch (column.code) {
    case 3:
    case 5:
    case 9:
    case 10:
    case 11:
    case 14:
    case 16:
    case 21:
        return UnitKind::Length;
    case 4:
        return UnitKind::Area;
    case 6:
    case 13:
        return UnitKind::Angle;
    case 128:
        break;
    default:
        return UnitKind::None;
    }
    if (!lists)
        return UnitKind::None;
    for (const CustomCalculation& c : lists->calculations)
        if (c.columnGuid == column.customGuid) {
            if (c.valueKind == ValueKind::Length)
                return UnitKind::Length;
            if (c.valueKind == ValueKind::Area)
                return UnitKind::Area;
            if (c.valueKind == ValueKind::Angle)
                return UnitKind::Angle;
            return UnitKind::None;
        }
    return UnitKind::None;
}

// Splits at ";" without copying the pieces' text twice.
std::vector<QStringView> SegmentPieces(const QString& text) {
    // The pieces are views into `text`, which must outlive them.
    std::vector<QStringView> pieces;
    // Splitting an empty text would give one empty piece, so it is answered here with none.
    if (text.isEmpty())
        return pieces;
    for (QStringView piece : QStringView(text).split(QLatin1Char(';')))
        pieces.push_back(piece);
    return pieces;
}

} // namespace

QString WorkbookCaption(const MeasureTableColumn& column, bool calibrated, const UserLists* lists) {
    if (!Options().drawSizeUnit)
        return column.caption;
    QString caption = column.caption;
    switch (KindOfColumn(column, lists)) {
    case UnitKind::Length:
        // Without a calibration the caption stays bare. Angles don't depend on one, so their case
        // has no such test.
        if (!calibrated)
            return caption;
        caption += QLatin1Char('(');
        AppendLengthUnitText(caption, true);
        break;
    case UnitKind::Area:
        if (!calibrated)
            return caption;
        caption += QLatin1Char('(');
        AppendAreaUnitText(caption, true);
        break;
    case UnitKind::Angle:
        caption += QLatin1Char('(');
        AppendAngleUnitText(caption);
        break;
    case UnitKind::None:
        return caption;
    }
    // Reached only by the cases that opened the bracket; the others have returned.
    return caption + QLatin1Char(')');
}

bool WriteMeasureWorkbook(const QString& path, const MeasureTable& table, QString* why,
                          const UserLists* lists) {
    XlsxSheet sheet(path);
    // Nothing may be written to a sheet that did not open; `Close` then fills `why` with the path
    // and returns false.
    if (!sheet.opened())
        return sheet.Close(why);
    // The row number stays in the list; the spreadsheet numbers its rows itself.
    std::vector<std::size_t> exported;
    // Slot 0 is the row number. With slots 0, 5 and 7 the list becomes {1, 2}, so table column 1
    // lands in sheet column 0.
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (table.columns[c].slot != 0)
            exported.push_back(c);
    std::vector<qsizetype> widest(exported.size());
    for (std::size_t k = 0; k < exported.size(); ++k) {
        const QString caption = WorkbookCaption(table.columns[exported[k]], table.calibrated, lists);
        sheet.WriteText(0, int(k), caption);
        widest[k] = caption.size();
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // Sheet row 0 holds the captions, so table row 0 goes to sheet row 1.
        const int row = int(r) + 1;
        const MeasureCells::Row cells = table.rows[r];
        for (std::size_t k = 0; k < exported.size(); ++k) {
            sheet.Write(row, int(k), cells.CString(exported[k]), cells.Utf8(exported[k]));
            // Counted in characters, not bytes, so that "µ" does not widen the column twice.
            widest[k] = std::max(widest[k], Utf8Length(cells.Utf8(exported[k])));
        }
        // `segments` may hold fewer entries than there are rows.
        if (r < table.segments.size()) {
            int column = int(exported.size());
            // The column advances for empty pieces too: "1;;3" leaves the middle cell empty and
            // keeps 3 in the third column.
            for (QStringView piece : SegmentPieces(table.segments[r]))
                sheet.Write(row, column++, piece);
        }
    }
    // Two characters of margin, at most 80 in all: a widest text of 10 gives 12, one of 79 gives
    // 80. Segment columns keep the default width.
    for (std::size_t k = 0; k < exported.size(); ++k)
        sheet.SetColumnWidth(int(k), double(std::min<qsizetype>(widest[k] + 2, 80)));
    return sheet.Close(why);
}
