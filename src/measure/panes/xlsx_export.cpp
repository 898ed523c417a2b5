#include "measure/panes/xlsx_export.h"

#include <xlsxwriter.h>

#include <algorithm>

namespace {

void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& text) {
    bool number = false;
    const double value = text.isEmpty() ? 0.0 : text.toDouble(&number);
    if (number)
        worksheet_write_number(sheet, row, col, value, nullptr);
    else if (!text.isEmpty())
        worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
}

} // namespace

bool WriteMeasureWorkbook(const QString& path, const MeasureTable& table, QString* why) {
    const QByteArray name = path.toUtf8();
    lxw_workbook* book = workbook_new(name.constData());
    if (!book) {
        if (why)
            *why = path;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const auto col = lxw_col_t(c);
        qsizetype widest = table.columns[c].caption.size();
        worksheet_write_string(sheet, 0, col, table.columns[c].caption.toUtf8().constData(), nullptr);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            WriteCell(sheet, lxw_row_t(r + 1), col, table.rows[r][c]);
            widest = std::max(widest, table.rows[r][c].size());
        }
        worksheet_set_column(sheet, col, col, double(std::min<qsizetype>(widest + 2, 80)), nullptr);
    }
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(error)));
        return false;
    }
    return true;
}
