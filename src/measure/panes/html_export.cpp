/*
 * Builds the measurement table as one HTML page in memory and saves it for a browser. The page is
 * the caption row, then a block of rows per layer, then a footer with the units. One index into
 * the table's rows runs on through the layer blocks, so the layers' row counts must follow the
 * order in which the rows were collected. Saving encodes the finished text once and returns a
 * path, or an empty string after a failure.
 */
#include "measure/panes/html_export.h"

#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>

QString HtmlEscaped(const QString& text) {
    // Qt's toHtmlEscaped covers & < > and the double quote.
    return text.toHtmlEscaped();
}

namespace {

QString UnitsFooter(const MeasureTable& table, int columns) {
    // A table that is not calibrated is labelled with unit 0, whatever length unit is currently
    // chosen.
    const int unit = table.calibrated ? CurrentLengthUnit() : 0;
    const int angle = CurrentAngleUnit();
    const char* angleKeys[] = {"ids_angle0", "ids_angle1", "ids_angle2"};
    // The column count is filled in before the texts are joined on, so a percent sign in a unit
    // name is not taken for a placeholder.
    return QStringLiteral("<tr><td align=\"right\" colspan=%1><font size=-2>").arg(columns) +
           HtmlEscaped(lngx_string("ids_lengthunit") + QLatin1Char(':') +
                       LengthUnits()[std::size_t(unit)].name + QStringLiteral(", ") +
                       lngx_string("ids_angleunit") + QLatin1Char(':') +
                       lngx_string(angleKeys[angle >= 0 && angle < 3 ? angle : 0])) +
           QStringLiteral("</font></td></tr>\r\n");
}

void AppendCell(QString& page, const QString& cell) {
    page += QStringLiteral("<td>") + (cell.isEmpty() ? QStringLiteral("&nbsp;") : HtmlEscaped(cell)) +
            QStringLiteral("</td>");
}

} // namespace

QString MeasureHtmlPage(const MeasureTable& table, const QString& title) {
    QString page = QStringLiteral("<!DOCTYPE html>\r\n<html><head>\r\n<meta http-equiv=\"Content-Type\" "
                                  "content=\"text/html; charset=utf-8\">\r\n<title>") +
                   HtmlEscaped(title) +
                   QStringLiteral("</title>\r\n</head><body><br>\r\n<table border=\"1\" align=\"center\" "
                                  "width=\"100%\">\r\n<tr align=\"center\"><th>") +
                   HtmlEscaped(lngx_string("ids_layername")) + QStringLiteral("</th>");
    for (const MeasureTableColumn& c : table.columns)
        page += QStringLiteral("<th>") + HtmlEscaped(c.caption) + QStringLiteral("</th>");
    page += QStringLiteral("</tr>\r\n");
    // Without layer blocks (a table collected elsewhere) the rows form one unnamed block.
    std::vector<MeasureTable::Layer> layers = table.layers;
    if (layers.empty() && !table.rows.empty())
        layers.push_back({QString(), table.rows.size()});
    std::size_t next = 0;
    for (const MeasureTable::Layer& layer : layers) {
        // A layer without rows still takes one table row to show its name, so its span is 1 and
        // not 0.
        page +=
            QStringLiteral("<tr align=\"center\"><th rowspan=%1>").arg(std::max<std::size_t>(layer.rows, 1)) +
            HtmlEscaped(layer.name) + QStringLiteral("</th>");
        if (layer.rows == 0) {
            for (std::size_t c = 0; c < table.columns.size(); ++c)
                AppendCell(page, QString());
            page += QStringLiteral("</tr>\r\n");
            continue;
        }
        for (std::size_t r = 0; r < layer.rows && next < table.rows.size(); ++r, ++next) {
            // The first row continues the table row opened for the layer's name. With three rows
            // the name spans 3, and only r = 1 and r = 2 open a row of their own.
            if (r)
                page += QStringLiteral("<tr align=\"center\">");
            for (const QString& cell : table.rows[next])
                AppendCell(page, cell);
            page += QStringLiteral("</tr>\r\n");
        }
    }
    page += UnitsFooter(table, int(table.columns.size()) + 1);
    page += QStringLiteral("</table></body></html>\r\n");
    return page;
}

QString WriteMeasureHtmlFile(const MeasureTable& table, const QString& title, QString* why) {
    // QTemporaryFile creates the name exclusively, so no other file is ever overwritten.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/measure-XXXXXX.html"));
    // The file has to outlive this object for the browser to read it, so a failed write below must
    // remove it explicitly.
    file.setAutoRemove(false);
    if (!file.open()) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(file.fileTemplate(), file.errorString());
        return {};
    }
    // The encoding must stay the one the page names in its head.
    const QByteArray bytes = MeasureHtmlPage(table, title).toUtf8();
    // A write may only fill the buffer; the flush brings out a full disk while it can still be
    // reported.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        file.remove();
        return {};
    }
    return file.fileName();
}
