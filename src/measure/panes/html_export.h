#pragma once
// HTML export of the measurement table: one table with a caption row, then per layer a block of
// rows whose first cell (the layer's name) spans the block, then a footer naming the length and
// angle units; every text escaped. Written to a new temporary file for the browser.

#include "measure/panes/measure_table.h"

#include <QString>

QString HtmlEscaped(const QString& text);
QString MeasureHtmlPage(const MeasureTable& table, const QString& title);
// Creates a new temporary ".html" file (kept after return) holding the page; its path, or empty
// with `why` naming the file or the temporary folder on failure.
QString WriteMeasureHtmlFile(const MeasureTable& table, const QString& title, QString* why);
