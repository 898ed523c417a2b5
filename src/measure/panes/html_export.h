#pragma once
// HTML export of the measurement table: a page with the image's name as title and the table, every
// text escaped; written to a new temporary file for the browser.

#include "measure/panes/measure_table.h"

#include <QString>

QString HtmlEscaped(const QString& text);
QString MeasureHtmlPage(const MeasureTable& table, const QString& title);
// Creates a new temporary ".html" file (kept after return) holding the page; its path, or empty
// with `why` naming the file or the temporary folder on failure.
QString WriteMeasureHtmlFile(const MeasureTable& table, const QString& title, QString* why);
