#include "measure/panes/csv_export.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <memory>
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

void AppendLine(QString& text, const std::vector<QString>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        AppendField(text, fields[i]);
    }
    text += QLatin1String("\r\n");
}

// The CSV text in UTF-8, written through a cursor into one buffer that grows a field at a time by
// the field's worst case (every unit a doubled quote or three bytes): most cells are short ASCII
// numbers, and per-byte growth checks would cost more than the bytes. The buffer stays for the
// next export (fresh pages cost as much as the write), unless it grew large.
class Utf8CsvText {
public:
    explicit Utf8CsvText(std::size_t capacity) : store_(Store()) {
        end_ = store_.bytes.get();
        Reserve(capacity);
    }
    ~Utf8CsvText() {
        if (store_.capacity > kKeptBytes)
            store_ = {};
    }
    Utf8CsvText(const Utf8CsvText&) = delete;
    Utf8CsvText& operator=(const Utf8CsvText&) = delete;

    void Line(const std::vector<QString>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i)
                *end_++ = ',';
            // Each cell's text is a block of its own: ask for a later one while this one is copied.
            if (i + kPrefetchAhead < fields.size())
                __builtin_prefetch(fields[i + kPrefetchAhead].constData());
            Field(fields[i]);
        }
        Reserve(2);
        *end_++ = '\r';
        *end_++ = '\n';
    }
    const char* data() const { return store_.bytes.get(); }
    std::size_t size() const { return std::size_t(end_ - store_.bytes.get()); }

private:
    struct Storage {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
    };
    static constexpr std::size_t kKeptBytes = 16u << 20;
    static constexpr std::size_t kPrefetchAhead = 4;
    static Storage& Store() {
        thread_local Storage storage;
        return storage;
    }

    void Reserve(std::size_t extra) {
        if (size() + extra > store_.capacity)
            Grow(std::max(store_.capacity * 2, size() + extra));
    }
    void Grow(std::size_t capacity) {
        auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
        const std::size_t used = size();
        if (used)
            std::memcpy(bytes.get(), store_.bytes.get(), used);
        store_.bytes = std::move(bytes);
        store_.capacity = capacity;
        end_ = store_.bytes.get() + used;
    }
    void Field(const QString& text) {
        const QChar* units = text.constData();
        const qsizetype n = text.size();
        // The worst case (3 bytes a unit, quotes) with room for the separator that follows.
        Reserve(std::size_t(n) * 6 + 4);
        // Most cells are plain ASCII: copied in one pass, which stops at the first unit that needs
        // quoting or encoding (the cell is then written again from its start).
        char* plain = end_;
        qsizetype done = 0;
        for (; done < n; ++done) {
            const char16_t u = units[done].unicode();
            if (u >= 0x80 || u == u',' || u == u'"' || u == u'\r' || u == u'\n')
                break;
            plain[done] = char(u);
        }
        if (done == n) {
            end_ = plain + n;
            return;
        }
        bool quote = false;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = units[i].unicode();
            if (u >= 0x80) {
                Encode(NeedsQuotes(text) ? CsvField(text) : text);
                return;
            }
            quote = quote || u == u',' || u == u'"' || u == u'\r' || u == u'\n';
        }
        char* to = end_; // a local cursor: stores through a member would be reloaded every byte
        if (quote)
            *to++ = '"';
        for (qsizetype i = 0; i < n; ++i) {
            const char byte = char(units[i].unicode());
            if (byte == '"')
                *to++ = '"';
            *to++ = byte;
        }
        if (quote)
            *to++ = '"';
        end_ = to;
    }
    void Encode(const QString& text) {
        QStringEncoder utf8(QStringEncoder::Utf8);
        end_ = utf8.appendToBuffer(end_, text);
    }

    Storage& store_;
    char* end_ = nullptr;
};

// A first guess of short numbers; the buffer grows when the texts are longer.
std::size_t GuessedSize(const MeasureTable& table) {
    return (table.rows.size() + 1) * (table.columns.size() * 8 + 2) + 64;
}

void WriteCsvText(const MeasureTable& table, bool withHeader, Utf8CsvText& text) {
    if (withHeader) {
        std::vector<QString> captions;
        for (const MeasureTableColumn& c : table.columns)
            captions.push_back(c.caption);
        text.Line(captions);
    }
    for (const auto& row : table.rows)
        text.Line(row);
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

QByteArray MeasureCsvUtf8(const MeasureTable& table, bool withHeader) {
    Utf8CsvText text(GuessedSize(table));
    WriteCsvText(table, withHeader, text);
    return QByteArray(text.data(), qsizetype(text.size()));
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
    // One plain write (the user confirmed the overwrite); a file that could not be written whole
    // is removed rather than left cut short.
    Utf8CsvText text(GuessedSize(table));
    WriteCsvText(table, true, text);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(why, path, file.errorString());
    const QByteArray mark = utf8Mark ? kUtf8Mark : QByteArray();
    if (file.write(mark) != mark.size() || !WriteAll(file, text.data(), text.size()) || !file.flush()) {
        const QString cause = file.errorString();
        file.remove();
        return Fail(why, path, cause);
    }
    return true;
}
