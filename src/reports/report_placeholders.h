#pragma once
// The double-brace text placeholders of a report template: date, time and units ({{YYYY}}, {{mm}},
// {{lu}}, ...) and single measurement cells ({{MT.t.r.c}}, the row counted from the end when
// negative). A placeholder may be split over several text runs (a spell-check mark or a change of
// formatting inside it); the runs of one paragraph are matched as one text and the replacement goes
// into the run where the placeholder starts. Replacements are inserted literally (escaped when the
// part is written), so a value that itself looks like a placeholder is never expanded.

#include "reports/report_content.h"

#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Gives the replacement of a placeholder's inner text ("YY", "MT.1.-1.2"), or none to keep it.
using PlaceholderResolver = std::function<std::optional<QString>(const QString& inner)>;

// The resolver of a report: text placeholders, and cell placeholders while the tables hold rows.
PlaceholderResolver ReportTextResolver(const ReportContent& content);
// The text of cell placeholder "MT.t.r.c" (counted from 1; r < 0 counts from the last row); none
// when it is no cell placeholder or addresses nothing.
std::optional<QString> CellPlaceholderText(const QString& inner, const std::vector<MeasureTable>& tables);

// Replaces the placeholders inside each group of text nodes (one group is one paragraph or one
// string item); returns how many were replaced.
int ReplacePlaceholdersInGroups(const std::vector<std::vector<pugi::xml_node>>& groups,
                                const PlaceholderResolver& resolve);

// A Word part (document, header, footer): every paragraph's w:t runs.
int ReplaceWordPlaceholders(pugi::xml_document& part, const PlaceholderResolver& resolve);
// A workbook's shared strings (each si) or a sheet's inline strings (each c/is).
int ReplaceExcelStringPlaceholders(pugi::xml_document& part, const PlaceholderResolver& resolve);
