#include "measure/panes/csv_export.h"

#include "measure/panes/csv_row.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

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

void AppendLine(QString& text, MeasureCells::Row fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        AppendField(text, fields[i]);
    }
    text += QLatin1String("\r\n");
}

MeasureCells CaptionRow(const MeasureTable& table) {
    std::vector<QString> captions;
    for (const MeasureTableColumn& c : table.columns)
        captions.push_back(c.caption);
    return {captions};
}

// CSV lines in UTF-8 made in one reused buffer that is handed on whenever it fills: the table's
// cells are UTF-8 already, so a line is mostly the row's bytes with the cells' NULs turned into
// commas.
class CsvLines {
public:
    using Sink = std::function<bool(const char*, std::size_t)>;
    explicit CsvLines(Sink sink)
        : sink_(std::move(sink)), buffer_(std::make_unique_for_overwrite<char[]>(kChunk)), capacity_(kChunk) {
    }

    void Line(MeasureCells::Row row) {
        const std::string_view bytes = row.Bytes();
        char* to = Room(CsvLineRoom(bytes.size()));
        if (!row.TextsHoldNul()) {
            used_ += std::size_t(WriteCsvLine(bytes, to) - to);
            return;
        }
        // A text with a NUL of its own: the cells' bounds come from their offsets.
        char* const from = to;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c)
                *to++ = ',';
            to = WriteCsvField(row.Utf8(c), to);
        }
        *to++ = '\r';
        *to++ = '\n';
        used_ += std::size_t(to - from);
    }
    // Hands on what is left; false when the sink failed at any point.
    bool Finish() {
        Flush();
        return ok_;
    }

private:
    static constexpr std::size_t kChunk = 256 * 1024;

    char* Room(std::size_t bytes) {
        if (capacity_ - used_ < bytes) {
            Flush();
            if (capacity_ < bytes) {
                buffer_ = std::make_unique_for_overwrite<char[]>(bytes);
                capacity_ = bytes;
            }
        }
        return buffer_.get() + used_;
    }
    void Flush() {
        if (used_ && ok_)
            ok_ = sink_(buffer_.get(), used_);
        used_ = 0;
    }

    Sink sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

bool WriteCsvLines(const MeasureTable& table, bool withHeader, const CsvLines::Sink& sink) {
    CsvLines lines(sink);
    if (withHeader)
        lines.Line(CaptionRow(table)[0]);
    for (const MeasureCells::Row row : table.rows)
        lines.Line(row);
    return lines.Finish();
}

bool WriteAll(QIODevice& file, const char* bytes, std::size_t size) {
    return file.write(bytes, qint64(size)) == qint64(size);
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
    QString text;
    text.reserve(qsizetype(table.rows.size() * (table.columns.size() * 8 + 2)) + 64);
    if (withHeader)
        AppendLine(text, CaptionRow(table)[0]);
    for (const MeasureCells::Row row : table.rows)
        AppendLine(text, row);
    return text;
}

QByteArray MeasureCsvUtf8(const MeasureTable& table, bool withHeader) {
    QByteArray bytes;
    WriteCsvLines(table, withHeader, [&bytes](const char* data, std::size_t size) {
        bytes.append(data, qsizetype(size));
        return true;
    });
    return bytes;
}

bool WriteMeasureCsv(const QString& path, const MeasureTable& table, bool append, QString* why,
                     bool utf8Mark) {
    if (append && QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return Fail(why, path, file.errorString());
        const bool empty = file.size() == 0;
        QByteArray bytes;
        if (ExistingFileIsUtf8(file)) {
            if (empty && utf8Mark)
                bytes = kUtf8Mark;
            bytes += MeasureCsvUtf8(table, empty);
        } else {
            QStringEncoder locale(QStringEncoder::System);
            bytes = locale.encode(MeasureCsvText(table, false));
        }
        if (!file.seek(file.size()) || file.write(bytes) != bytes.size() || !file.flush())
            return Fail(why, path, file.errorString());
        return true;
    }
    // Written as it is made, a buffer at a time, with no copy of the whole text, into a file beside
    // the old one that replaces it only once written whole: a failed write keeps the old table.
    QSaveFile file(path);
    file.setDirectWriteFallback(true); // a folder that takes no new files: written in place, as before
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(why, path, file.errorString());
    const QByteArray mark = utf8Mark ? kUtf8Mark : QByteArray();
    const bool written = file.write(mark) == mark.size() &&
                         WriteCsvLines(table, true, [&file](const char* data, std::size_t size) {
                             return WriteAll(file, data, size);
                         });
    if (!written) {
        const QString cause = file.errorString();
        file.cancelWriting();
        return Fail(why, path, cause);
    }
    if (!file.commit())
        return Fail(why, path, file.errorString());
    return true;
}
