/*
 * Reads an object's segment lengths or vertex angles as text and writes them as a line, a CSV file
 * or a workbook. SegmentValues makes the list that the other functions take; it keeps a place for
 * each missing value, which the line skips and the workbook leaves as a gap.
 */
#include "measure/panes/segment_export.h"

#include "measure/objects/shape.h"
#include "measure/objects/units.h"
#include "measure/objects/value_text.h"
#include "measure/panes/xlsx_sheet.h"

#include <QSaveFile>
#include <QStringEncoder>

std::vector<std::optional<QString>> SegmentValues(const Shape& shape, bool lengths) {
    const int n = lengths ? shape.Values().GetSegmentCount() : shape.Values().GetVertexAngleCount();
    std::vector<std::optional<QString>> values;
    for (int k = 0; k < n; ++k) {
        double v = 0;
        // Angles are scaled to the current unit here, while lengths are formatted as the object
        // gives them.
        if (lengths ? shape.Values().GetSegmentLength(k, &v) : shape.Values().GetVertexAngle(k, &v))
            values.emplace_back(FormatSingle(lengths ? v : v * AngleUnitFactor(CurrentAngleUnit())));
        else
            values.emplace_back();
    }
    return values;
}

QString SegmentValuesLine(const std::vector<std::optional<QString>>& values) {
    QString line;
    for (const auto& v : values)
        if (v) {
            // Testing the line rather than the position avoids stray commas: 1, none, 3 gives
            // "1,3".
            if (!line.isEmpty())
                line += QLatin1Char(',');
            line += *v;
        }
    return line;
}

bool WriteSegmentCsv(const QString& path, const std::vector<std::optional<QString>>& values, QString* why) {
    QSaveFile file(path);
    QStringEncoder locale(QStringEncoder::System);
    const QByteArray bytes = locale.encode(SegmentValuesLine(values));
    // QSaveFile replaces the target only on commit, so a failed open or a short write leaves an
    // existing file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (why)
        *why = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

bool WriteSegmentWorkbook(const QString& path, const std::vector<std::optional<QString>>& values,
                          QString* why) {
    XlsxSheet sheet(path);
    if (sheet.opened())
        for (std::size_t k = 0; k < values.size(); ++k)
            if (values[k])
                sheet.Write(int(k), 0, *values[k]);
    // Close runs even when the sheet did not open, as its result and reason are what the caller
    // gets.
    return sheet.Close(why);
}
