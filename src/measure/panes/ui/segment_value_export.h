#pragma once
// The property pane's segment-values export of one object: its segment lengths or vertex angles to
// the clipboard, to a CSV file chosen in a save dialog, or to a new workbook opened with the
// desktop's spreadsheet program. A file that cannot be written is reported with its path.

#include <QString>

#include <functional>

class QUrl;
class QWidget;
class Shape;

enum class SegmentExportAction { Clipboard = 0, CsvFile = 1, Workbook = 2 };

struct SegmentExportTarget {
    // The file for CsvFile and Workbook; empty: asked for (askPath, else a save dialog).
    QString path;
    // Opens the workbook (tests put a stand-in); by default the desktop's program.
    std::function<bool(const QUrl&)> openUrl;
    // Asks for the file once there are values to write; an empty answer cancels.
    std::function<QString()> askPath;
};

// False when nothing was exported (no values, the dialog cancelled, a write failed).
bool ExportSegmentValues(QWidget* parent, const Shape& shape, bool lengths, SegmentExportAction action,
                         const SegmentExportTarget& target = {});
