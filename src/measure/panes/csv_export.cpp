#include "measure/panes/csv_export.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool NeedsQuotes(const QString& text) {
    for (QChar c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    return false;
}

// Appends in place: a long table is one growing text, not a text per field.
void AppendField(QString& line, const QString& text) {
    if (!NeedsQuotes(text)) {
        line += text;
        return;
    }
    line += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            line += QLatin1Char('"');
        line += c;
    }
    line += QLatin1Char('"');
}

void AppendLine(QString& text, const std::vector<QString>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        AppendField(text, fields[i]);
    }
    text += QLatin1String("\r\n");
}

bool Fail(QString* why, const QString& path, const QString& cause) {
    if (why)
        *why = QStringLiteral("%1: %2").arg(path, cause);
    return false;
}

// Whether an existing, non-empty file is UTF-8 (it starts with the mark).
bool ExistingFileIsUtf8(QFile& file) {
    return file.size() == 0 || file.peek(3) == kUtf8Mark;
}

} // namespace

QString CsvField(const QString& text) {
    QString field;
    AppendField(field, text);
    return field;
}

QString MeasureCsvText(const MeasureTable& table, bool withHeader) {
    qsizetype size = 0;
    for (const auto& row : table.rows)
        for (const QString& cell : row)
            size += cell.size() + 1;
    QString text;
    text.reserve(size + size / 8 + 64);
    if (withHeader) {
        std::vector<QString> captions;
        for (const MeasureTableColumn& c : table.columns)
            captions.push_back(c.caption);
        AppendLine(text, captions);
    }
    for (const auto& row : table.rows)
        AppendLine(text, row);
    return text;
}

bool WriteMeasureCsv(const QString& path, const MeasureTable& table, bool append, QString* why) {
    if (append && QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return Fail(why, path, file.errorString());
        const bool empty = file.size() == 0;
        const bool utf8 = ExistingFileIsUtf8(file);
        QByteArray bytes;
        if (utf8) {
            if (empty)
                bytes = kUtf8Mark;
            bytes += MeasureCsvText(table, empty).toUtf8();
        } else {
            QStringEncoder locale(QStringEncoder::System);
            bytes = locale.encode(MeasureCsvText(table, false));
        }
        if (!file.seek(file.size()) || file.write(bytes) != bytes.size() || !file.flush())
            return Fail(why, path, file.errorString());
        return true;
    }
    // A new file goes in whole or not at all.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(why, path, file.errorString());
    const QByteArray bytes = kUtf8Mark + MeasureCsvText(table, true).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Fail(why, path, file.errorString());
    return true;
}
