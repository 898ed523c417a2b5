#pragma once
// A one-sheet workbook written with libxlsxwriter; the exports of the counting windows and plots
// fill the sheet, this makes and closes the file and says what went wrong.

#include <QString>

#include <xlsxwriter.h>

#include <functional>

// `fill` writes the sheet; false with the path and the cause in `why`.
bool WriteWorkbook(const QString& path, const std::function<void(lxw_worksheet*)>& fill, QString* why);
