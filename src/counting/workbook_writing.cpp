/*
 * Creates the workbook, lets the caller fill its single sheet, then closes it; fill is not called
 * if creation fails, and why may be null.
 */
#include "counting/workbook_writing.h"

#include <QFile>

bool WriteWorkbook(const QString& path, const std::function<void(lxw_worksheet*)>& fill, QString* why) {
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(name.constData());
    if (!book) {
        if (why)
            *why = QStringLiteral("%1: the workbook cannot be made").arg(path);
        return false;
    }
    fill(workbook_add_worksheet(book, nullptr));
    // Closing is what writes the file, so write errors surface here.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(error)));
        return false;
    }
    return true;
}
