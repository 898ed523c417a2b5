#include "measure/panes/csv_export.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

QString CsvLine(const std::vector<QString>& fields) {
    QString line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        line += CsvField(fields[i]);
    }
    return line + QStringLiteral("\r\n");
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
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : text)
        if (special.contains(c)) {
            quote = true;
            break;
        }
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString MeasureCsvText(const MeasureTable& table, bool withHeader) {
    QString text;
    if (withHeader) {
        std::vector<QString> captions;
        for (const MeasureTableColumn& c : table.columns)
            captions.push_back(c.caption);
        text += CsvLine(captions);
    }
    for (const auto& row : table.rows)
        text += CsvLine(row);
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
