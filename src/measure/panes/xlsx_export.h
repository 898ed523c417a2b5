#pragma once
// Spreadsheet (.xlsx) export of the measurement table through libxlsxwriter: captions in row 1
// (with the unit of length, area and angle columns when labels show units), one row per table row
// from row 2, the row number left out; a row's segment values go into the columns after the last
// one. A cell that reads wholly as a number goes in as a number, as the spreadsheet program would
// type it. Column widths follow the longest text (libxlsxwriter has no autofit).

#include "measure/panes/measure_table.h"
#include "measure/panes/xlsx_sheet.h"

#include <QString>

// The caption of a column in the workbook: with "(unit)" for length, area (calibrated tables only)
// and angle columns while labels show units. `lists` names a custom column's value kind.
QString WorkbookCaption(const MeasureTableColumn& column, bool calibrated, const UserLists* lists);
bool WriteMeasureWorkbook(const QString& path, const MeasureTable& table, QString* why,
                          const UserLists* lists = nullptr);
