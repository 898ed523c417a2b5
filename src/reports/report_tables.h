#pragma once
// The measurement tables of a report. In a Word document the cell that holds exactly {{MH}} takes
// the shown columns' captions and the cell that holds exactly {{MT}} the rows of every report table,
// one after the other; the table grows by rows, and by columns when the placeholder stands in its
// last column (the placeholder cell's width is split among the new columns). In a workbook the
// {{MT}} and {{MH}} cells of the first sheet (searched in A1:Z127) start blocks that spread right
// and down.

#include "reports/report_content.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// Fills the document's {{MH}} and {{MT}} table cells; true when something was written.
bool FillWordTables(pugi::xml_document& document, const ReportContent& content);

// "A" for 1, "Z" for 26, "AA" for 27.
std::string ExcelColumnLetters(int column);
// Column (from 1) and row of a reference like "AB12"; false when it is none.
bool ParseExcelReference(const std::string& reference, int* column, int* row);

// The texts of a workbook's shared strings by index.
std::vector<QString> SharedStringTexts(const pugi::xml_document& sharedStrings);
// Finds the cell of the sheet within A1:Z127 whose text is exactly the placeholder.
bool FindExcelPlaceholder(const pugi::xml_document& sheet, const std::vector<QString>& sharedStrings,
                          const QString& placeholder, int* column, int* row);
// The text of every cell of the sheet, in row and column order.
std::vector<QString> ExcelCellTexts(const pugi::xml_document& sheet,
                                    const std::vector<QString>& sharedStrings);
// Writes a text into a cell as an inline string, making the row and cell where missing.
void WriteExcelCell(pugi::xml_document& sheet, int column, int row, const QString& text);
// Fills the sheet's {{MH}} then {{MT}} blocks; true when something was written.
bool FillExcelTables(pugi::xml_document& sheet, const std::vector<QString>& sharedStrings,
                     const ReportContent& content);
