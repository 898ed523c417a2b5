#pragma once
// The segment values of one object (its segment lengths or its vertex angles) as the property
// pane exports them: one comma-separated line for the clipboard or a CSV file, or one value per
// row in column A of a new workbook.

#include <QString>

#include <optional>
#include <vector>

class Shape;

// Value k in the current length or angle unit and decimals; none where the object has no value.
std::vector<std::optional<QString>> SegmentValues(const Shape& shape, bool lengths);
// The values there are, joined with ",".
QString SegmentValuesLine(const std::vector<std::optional<QString>>& values);
// The line alone (no line end) in the locale's encoding; false with `why` naming the path.
bool WriteSegmentCsv(const QString& path, const std::vector<std::optional<QString>>& values, QString* why);
// Value k into cell A(k + 1), numbers typed; a missing value leaves its cell empty.
bool WriteSegmentWorkbook(const QString& path, const std::vector<std::optional<QString>>& values,
                          QString* why);
