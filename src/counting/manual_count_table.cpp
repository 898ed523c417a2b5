/*
 * Turns the marks of the categories into one table of finished strings, then renders that table as
 * tab-separated text or as a workbook sheet. MakeManualCountTable does all the counting and
 * rounding, so both outputs show the same figures. The two writers just lay out cells and take an
 * empty total row as the sign that none is wanted.
 */
#include "counting/manual_count_table.h"

#include "sdk/lngx/lngx.h"

#include "counting/workbook_writing.h"

std::size_t TotalMarks(const std::vector<CountCategory>& categories) {
    std::size_t total = 0;
    for (const CountCategory& category : categories)
        total += category.marks.size();
    return total;
}

QString MarkShareText(std::size_t count, std::size_t total) {
    // Zero marks would mean 0/0 and a share of "nan%"; the empty string leaves the cell blank
    // instead.
    if (total == 0)
        return {};
    // 1 mark of 8 gives "12.50%". Shares are rounded one by one, so three equal categories show
    // 33.33% each, which adds up to 99.99%.
    return QString::asprintf("%.2f%%", double(count) * 100.0 / double(total));
}

QString CategoryDisplayName(const CountCategoryTemplate& category) {
    return category.name.isEmpty() ? lngx_string("ids_noname") : category.name;
}

ManualCountTable MakeManualCountTable(const std::vector<CountCategory>& categories) {
    ManualCountTable table;
    table.headers = {lngx_string("ids_type"), lngx_string("ids_count"), lngx_string("ids_perct")};
    const std::size_t total = TotalMarks(categories);
    for (const CountCategory& category : categories)
        table.rows.push_back({CategoryDisplayName(category), QString::number(category.marks.size()),
                              MarkShareText(category.marks.size(), total)});
    // The test counts categories, not categories with marks: 5 and 0 marks still give a total row
    // of 5.
    if (total != 0 && categories.size() >= 2)
        table.total = {lngx_string("ids_total"), QString::number(total), QStringLiteral("100%")};
    return table;
}

QString ManualCountText(const ManualCountTable& table) {
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = table.headers.join(QLatin1Char('\t')) + lineEnd;
    for (const QStringList& row : table.rows)
        text += row.join(QLatin1Char('\t')) + lineEnd;
    if (!table.total.isEmpty())
        text += table.total.join(QLatin1Char('\t'));
    return text;
}

bool WriteManualCountWorkbook(const QString& path, const ManualCountTable& table, QString* why) {
    return WriteWorkbook(
        path,
        [&](lxw_worksheet* sheet) {
            auto writeRow = [sheet](lxw_row_t r, const QStringList& cells) {
                for (int c = 0; c < cells.size(); ++c) {
                    // Counts go in as numbers so that the sheet can sum them; names and shares as text.
                    bool number = false;
                    const double value = cells[c].toDouble(&number);
                    // A category named "42" also parses as a number, so the column test keeps
                    // names as text. The parse test in turn lets a heading in this column go in as
                    // text.
                    if (c == 1 && number)
                        worksheet_write_number(sheet, r, lxw_col_t(c), value, nullptr);
                    else if (!cells[c].isEmpty())
                        worksheet_write_string(sheet, r, lxw_col_t(c), cells[c].toUtf8().constData(),
                                               nullptr);
                }
            };
            writeRow(0, table.headers);
            lxw_row_t r = 1;
            for (const QStringList& row : table.rows)
                writeRow(r++, row);
            // r already stands one past the last category: with three categories the headings take
            // row 0, the categories rows 1 to 3 and the total row 4.
            if (!table.total.isEmpty())
                writeRow(r, table.total);
        },
        why);
}
