/*
 * Turns one object's segment lengths or vertex angles into a clipboard line, a CSV file or a
 * workbook. The values are computed first, then a path is settled for the two file actions, then
 * the writer runs. Cancelling gives a silent false, while a failed write shows a warning before
 * the false.
 */
#include "measure/panes/ui/segment_value_export.h"

#include "measure/panes/segment_export.h"
#include "platform/clipboard_text.h"
#include "sdk/lngx/lngx.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {

QString ChosenPath(QWidget* parent, const SegmentExportTarget& target, const char* filterKey,
                   const QString& extension) {
    QString path = target.path;
    // A preset path skips the question. When `askPath` is set its answer is final: an empty one
    // cancels and no dialog follows.
    if (path.isEmpty())
        path = target.askPath
                   ? target.askPath()
                   : QFileDialog::getSaveFileName(parent, QString(), QString(), lngx_string(filterKey));
    // "a.CSV" stays as it is, "a" becomes "a.csv"; an empty path stays empty so that callers still
    // see the cancel.
    if (!path.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    return path;
}

bool Failed(QWidget* parent, const QString& why) {
    QMessageBox::warning(parent, QString(), lngx_string("ids_exportfailed") + QLatin1Char('\n') + why);
    return false;
}

} // namespace

bool ExportSegmentValues(QWidget* parent, const Shape& shape, bool lengths, SegmentExportAction action,
                         const SegmentExportTarget& target) {
    const auto values = SegmentValues(shape, lengths);
    const QString line = SegmentValuesLine(values);
    // Checked before any path is asked for, so nobody picks a file for an object without values.
    if (line.isEmpty())
        return false;
    QString why;
    switch (action) {
    case SegmentExportAction::Clipboard:
        CopyTextToClipboard(line);
        return true;
    case SegmentExportAction::CsvFile: {
        const QString path = ChosenPath(parent, target, "ids_csvfilter", QStringLiteral(".csv"));
        if (path.isEmpty())
            return false;
        // `Failed` runs only when the write returned false, and its own false becomes the result.
        return WriteSegmentCsv(path, values, &why) || Failed(parent, why);
    }
    case SegmentExportAction::Workbook: {
        const QString path = ChosenPath(parent, target, "ids_xlsxfilter", QStringLiteral(".xlsx"));
        if (path.isEmpty())
            return false;
        if (!WriteSegmentWorkbook(path, values, &why))
            return Failed(parent, why);
        const bool opened = target.openUrl ? target.openUrl(QUrl::fromLocalFile(path))
                                           : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        // The file is already written here, so a workbook that cannot be opened is only reported,
        // with its path, and still counts as exported.
        if (!opened)
            QMessageBox::information(parent, QString(),
                                     lngx_string("ids_noexcel") + QLatin1Char('\n') + path);
        return true;
    }
    }
    return false;
}
