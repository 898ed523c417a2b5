/*
 * Derives plain values from the gathered content of a report: column captions, the total row count
 * and a map from placeholder name to text. The map comes from the stored clock reading and unit
 * texts, and nothing is kept between calls.
 */
#include "reports/report_content.h"

#include <QLocale>

std::vector<QString> ReportContent::Captions() const {
    std::vector<QString> captions;
    for (const MeasureTable& table : tables) {
        if (table.columns.empty())
            continue;
        for (const MeasureTableColumn& column : table.columns)
            captions.push_back(column.caption);
        break;
    }
    // Empty when no table has columns.
    return captions;
}

std::size_t ReportContent::RowCount() const {
    std::size_t rows = 0;
    for (const MeasureTable& table : tables)
        rows += table.rows.size();
    return rows;
}

std::map<QString, QString> TextPlaceholderValues(const ReportContent& content) {
    std::map<QString, QString> values;
    // Without a valid clock reading the date and time keys are absent from the map, not mapped to
    // empty text; the unit keys are still set.
    if (content.now.isValid()) {
        const QDate d = content.now.date();
        const QTime t = content.now.time();
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        values[QStringLiteral("YYYY")] = QString::number(d.year());
        values[QStringLiteral("YY")] = QString::number(d.year() % 100);
        // Keys differ by case: mm is the month, MM the minute. On 5 March at 14:07, mm gives 03, m
        // gives 3 and MM gives 07.
        values[QStringLiteral("mm")] = two(d.month());
        values[QStringLiteral("m")] = QString::number(d.month());
        values[QStringLiteral("DD")] = two(d.day());
        values[QStringLiteral("D")] = QString::number(d.day());
        values[QStringLiteral("SD")] = QLocale::system().toString(d, QLocale::ShortFormat);
        values[QStringLiteral("LD")] = QLocale::system().toString(d, QLocale::LongFormat);
        values[QStringLiteral("HH")] = two(t.hour());
        values[QStringLiteral("MM")] = two(t.minute());
        values[QStringLiteral("SS")] = two(t.second());
    }
    const ReportUnitTexts& u = content.units;
    values[QStringLiteral("LU")] = u.lengthName;
    values[QStringLiteral("lu")] = u.lengthAbbr;
    values[QStringLiteral("SU")] = u.lengthName + u.squareSuffix;
    values[QStringLiteral("su")] = u.lengthAbbr + u.squareSuffix;
    values[QStringLiteral("AU")] = u.angleName;
    values[QStringLiteral("au")] = u.angleSymbol;
    return values;
}
