#pragma once
// What one report is filled with: the pictures with their measurements drawn in, one measurement
// table per picture, and the texts of the date, time and unit placeholders, all gathered before the
// template is touched so that filling it needs nothing else.

#include "measure/panes/measure_table.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <map>
#include <vector>

// The unit names the placeholders show, already translated.
struct ReportUnitTexts {
    QString lengthName;   // {{LU}}
    QString lengthAbbr;   // {{lu}}
    QString squareSuffix; // appended to the two for {{SU}} and {{su}}
    QString angleName;    // {{AU}}
    QString angleSymbol;  // {{au}}
};

struct ReportContent {
    std::vector<QImage> images;       // one per report picture, in report order
    std::vector<MeasureTable> tables; // one per picture, same order; table numbers count from 1
    QDateTime now;                    // the one clock reading every date and time placeholder uses
    ReportUnitTexts units;

    // The shown columns' captions (every table shares the user's layout; the first one with
    // columns answers).
    std::vector<QString> Captions() const;
    std::size_t RowCount() const;
};

// The replacement of every text placeholder ("YYYY", "mm", "lu", ... without the braces).
std::map<QString, QString> TextPlaceholderValues(const ReportContent& content);
