#pragma once
// Spreadsheet (.xlsx) export of the measurement table through libxlsxwriter: captions in row 1,
// one row per object from row 2; a cell that reads wholly as a number goes in as a number, as the
// spreadsheet program would type it. Column widths follow the longest text (no autofit).

#include "measure/panes/measure_table.h"

#include <QString>

bool WriteMeasureWorkbook(const QString& path, const MeasureTable& table, QString* why);
