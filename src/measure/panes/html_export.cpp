#include "measure/panes/html_export.h"

#include <QDir>
#include <QTemporaryFile>

QString HtmlEscaped(const QString& text) {
    // Qt's toHtmlEscaped covers & < > and the double quote.
    return text.toHtmlEscaped();
}

QString MeasureHtmlPage(const MeasureTable& table, const QString& title) {
    QString page = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                   HtmlEscaped(title) + QStringLiteral("</title>\n</head>\n<body>\n<h1>") +
                   HtmlEscaped(title) +
                   QStringLiteral("</h1>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>");
    for (const MeasureTableColumn& c : table.columns)
        page += QStringLiteral("<th>") + HtmlEscaped(c.caption) + QStringLiteral("</th>");
    page += QStringLiteral("</tr>\n");
    for (const auto& row : table.rows) {
        page += QStringLiteral("<tr>");
        for (const QString& cell : row)
            page += QStringLiteral("<td>") + HtmlEscaped(cell) + QStringLiteral("</td>");
        page += QStringLiteral("</tr>\n");
    }
    page += QStringLiteral("</table>\n</body>\n</html>\n");
    return page;
}

QString WriteMeasureHtmlFile(const MeasureTable& table, const QString& title, QString* why) {
    // QTemporaryFile creates the name exclusively, so no other file is ever overwritten.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/measure-XXXXXX.html"));
    file.setAutoRemove(false);
    if (!file.open()) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(file.fileTemplate(), file.errorString());
        return {};
    }
    const QByteArray bytes = MeasureHtmlPage(table, title).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        file.remove();
        return {};
    }
    return file.fileName();
}
