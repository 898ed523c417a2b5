/*
 * Builds the result table as finished text and exports it as tab-separated lines or as a workbook.
 * MakeCountTable scales the pixel values to the unit and formats them, so both exports work on the
 * rounded strings and not on the measurements. Headers, row cells and the average row share one
 * column order, which depends on the shape fit. The exports contain the headers and cells but not
 * the average row.
 */
#include "counting/count_table.h"

#include "sdk/lngx/lngx.h"

#include <QFile>

#include "counting/workbook_writing.h"

namespace {

QString Number(double value) {
    return QString::number(value, 'f', 2);
}

// A centre or the two axes of an ellipse: "(x, y)".
QString Pair(double a, double b) {
    return QStringLiteral("(%1, %2)").arg(Number(a), Number(b));
}

// The order of these cells must match the headers in MakeCountTable: label, centre, the fit's
// column if there is one, area, perimeter.
QStringList RowCells(const SegmResultRow& row, ShapeFit fit, double scale) {
    QStringList cells{QString::number(row.label), Pair(row.centreX * scale, row.centreY * scale)};
    if (fit == ShapeFit::Circle)
        cells << Number(row.fit1 * scale);
    else if (fit == ShapeFit::Ellipse)
        cells << Pair(row.fit1 * scale, row.fit2 * scale);
    cells << Number(row.area * scale * scale) << Number(row.perimeter * scale);
    return cells;
}

} // namespace

CountTable MakeCountTable(const std::vector<SegmResultRow>& rows, ShapeFit fit, double unitScale) {
    CountTable table;
    table.headers << lngx_string("ids_index") << lngx_string("ids_sheet2");
    if (fit == ShapeFit::Circle)
        table.headers << lngx_string("ids_radius");
    else if (fit == ShapeFit::Ellipse)
        table.headers << lngx_string("ids_labelaxis");
    table.headers << lngx_string("ids_sheet4") << lngx_string("ids_perimeter");
    // The sums stay in pixels and are scaled once after the division: radii 10 and 20 at a scale
    // of 0.5 average to 7.50.
    SegmResultRow sum;
    for (const SegmResultRow& row : rows) {
        table.cells.push_back(RowCells(row, fit, unitScale));
        sum.fit1 += row.fit1;
        sum.area += row.area;
        sum.perimeter += row.perimeter;
    }
    if (rows.size() >= 2) {
        const double n = double(rows.size());
        // The centre and the axes have no average.
        table.average << lngx_string("ids_countaverage") << QString();
        // The ellipse gets an empty cell rather than none, so that area and perimeter stay under
        // their headers.
        if (fit == ShapeFit::Circle)
            table.average << Number(sum.fit1 / n * unitScale);
        else if (fit == ShapeFit::Ellipse)
            table.average << QString();
        table.average << Number(sum.area / n * unitScale * unitScale)
                      << Number(sum.perimeter / n * unitScale);
    }
    return table;
}

QString CountTableText(const CountTable& table) {
    QStringList lines{table.headers.join(QLatin1Char('\t'))};
    for (const QStringList& row : table.cells)
        lines << row.join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

bool WriteCountWorkbook(const QString& path, const CountTable& table, const QByteArray& png, QString* why) {
    return WriteWorkbook(
        path,
        [&](lxw_worksheet* sheet) {
            for (int c = 0; c < table.headers.size(); ++c)
                worksheet_write_string(sheet, 0, lxw_col_t(c), table.headers[c].toUtf8().constData(),
                                       nullptr);
            // Rows count from 0 and the headers take row 0. Three objects fill rows 1 to 3 and
            // leave r at 4, so the picture starts at row 5 below one blank row.
            lxw_row_t r = 1;
            for (const QStringList& row : table.cells) {
                worksheet_write_number(sheet, r, 0, row[0].toDouble(), nullptr);
                for (int c = 1; c < row.size(); ++c) {
                    bool number = false;
                    // The sheet receives the two-decimal value: 12.3456 was formatted as "12.35"
                    // and is stored as 12.35.
                    const double value = row[c].toDouble(&number);
                    if (number)
                        worksheet_write_number(sheet, r, lxw_col_t(c), value, nullptr);
                    else // a centre or the axes, "(x, y)"
                        worksheet_write_string(sheet, r, lxw_col_t(c), row[c].toUtf8().constData(), nullptr);
                }
                ++r;
            }
            if (!png.isEmpty()) {
                lxw_image_options options{};
                options.x_scale = 2.0 / 3;
                options.y_scale = 2.0 / 3;
                worksheet_insert_image_buffer_opt(sheet, r + 1, 0,
                                                  reinterpret_cast<const unsigned char*>(png.constData()),
                                                  std::size_t(png.size()), &options);
            }
        },
        why);
}
