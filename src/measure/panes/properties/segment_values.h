#pragma once
// The segment lengths or vertex angles of one object: the options of the property pane's segment
// list (the first ten values, "..." and the three export actions). The exports themselves are
// ExportSegmentValues (measure/panes/ui/segment_value_export.h).

#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <vector>

class Shape;

enum class SegmentValueKind { Lengths = 15, Angles = 16 };

// The values of the object, every one or the first `limit`: lengths in the calibrated unit, angles
// in the current angle unit; none where the object cannot give one.
std::vector<std::optional<double>> SegmentValues(const Shape& shape, SegmentValueKind kind,
                                                 int limit = std::numeric_limits<int>::max());
int SegmentValueCount(const Shape& shape, SegmentValueKind kind);
// The list: at most ten values (an empty text where a value is missing), "..." when there are
// more, then the three actions; the first action sits at min(count, 11).
QStringList SegmentListOptions(const Shape& shape, SegmentValueKind kind);
int FirstSegmentActionIndex(const Shape& shape, SegmentValueKind kind);

enum class SegmentExport { Clipboard = 0, CsvFile = 1, Workbook = 2 };
