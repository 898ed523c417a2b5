#pragma once
// CSV export of the measurement table (RFC 4180: fields with a comma, quote, CR or LF are quoted,
// quotes doubled, CRLF line ends). A new file is UTF-8, with a byte-order mark when asked (the
// CSVUTF8 setting), else in the locale's encoding (UTF-8 on Linux, without the mark); appending
// (CSV+) adds the rows without a header in the encoding the file already has (UTF-8 when it
// starts with the mark, the locale's otherwise).

#include "measure/panes/measure_table.h"

#include <QByteArray>
#include <QString>

QString CsvField(const QString& text);
// The header line (when asked) and one line per row, each ending in CRLF.
QString MeasureCsvText(const MeasureTable& table, bool withHeader);
// The same text in UTF-8, made without the UTF-16 text in between.
QByteArray MeasureCsvUtf8(const MeasureTable& table, bool withHeader);
// Writes or appends; false with `why` naming the path when the file cannot be opened or written.
bool WriteMeasureCsv(const QString& path, const MeasureTable& table, bool append, QString* why,
                     bool utf8Mark = true);
