#include "platform/profile_repair.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The settings file is ours and small; a larger one is left to the reader as it is.
constexpr qint64 kMaxRepairBytes = qint64(64) << 20;

bool IsValidUtf8(QByteArrayView bytes) {
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool HasControlBytes(QByteArrayView bytes) {
    for (const char c : bytes)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}

// Quotes pair up and the line does not end in a lone backslash: otherwise the reader goes on into
// the next line.
bool EndsWithinLine(QByteArrayView line) {
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            if (i + 1 == line.size())
                return false;
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        }
    }
    return !quoted;
}

bool IsPrintableAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// The store writes numbers, text and byte blocks, never a serialized object. The reader would decode
// an "@Variant(...)" value (alone or as an item of a list) with sizes taken from the bytes themselves,
// so that a few damaged bytes ask for gigabytes.
bool HoldsSerializedObject(QByteArrayView value) {
    static constexpr QByteArrayView kObject = "@Variant(";
    for (qsizetype at = value.indexOf(kObject); at >= 0; at = value.indexOf(kObject, at + 1)) {
        qsizetype before = at - 1;
        while (before >= 0 && (value[before] == ' ' || value[before] == '\t' || value[before] == '"'))
            --before;
        if (before < 0 || value[before] == ',')
            return true;
    }
    return false;
}

enum class LineKind { Blank, Section, Value, Damaged };

LineKind Classify(QByteArrayView line) {
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';'))
        return HasControlBytes(trimmed) ? LineKind::Damaged : LineKind::Blank;
    if (trimmed.startsWith('['))
        return LineKind::Section;
    const qsizetype equals = trimmed.indexOf('=');
    if (equals <= 0)
        return LineKind::Damaged;
    const QByteArrayView key = trimmed.first(equals).trimmed();
    const QByteArrayView value = trimmed.sliced(equals + 1);
    if (key.isEmpty() || !IsPrintableAscii(key) || !EndsWithinLine(key) || HasControlBytes(value) ||
        !IsValidUtf8(value) || !EndsWithinLine(value) || HoldsSerializedObject(value))
        return LineKind::Damaged;
    return LineKind::Value;
}

// "[name]" as it stands, "[name" mended; empty when the name is unreadable.
QByteArray ReadableSectionHeader(QByteArrayView trimmed) {
    QByteArrayView name = trimmed.sliced(1);
    const bool closed = name.endsWith(']');
    if (closed)
        name.chop(1);
    if (name.isEmpty() || name.contains(']') || !IsPrintableAscii(name))
        return {};
    return '[' + name.toByteArray() + ']';
}

} // namespace

IniRepair RepairIniText(QByteArrayView text) {
    IniRepair out;
    out.text.reserve(text.size());
    bool sectionReadable = true;
    qsizetype start = 0;
    if (text.startsWith("\xEF\xBB\xBF")) // a byte-order mark the reader skips
        start = 3;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
        switch (Classify(line)) {
        case LineKind::Blank:
            out.text += line;
            out.text += '\n';
            break;
        case LineKind::Section: {
            const QByteArray header = ReadableSectionHeader(line.trimmed());
            sectionReadable = !header.isEmpty();
            if (!sectionReadable || header != line.trimmed())
                ++out.droppedLines;
            if (sectionReadable)
                out.text += header + '\n';
            break;
        }
        case LineKind::Value:
            if (sectionReadable) {
                out.text += line;
                out.text += '\n';
            } else {
                ++out.droppedLines;
            }
            break;
        case LineKind::Damaged:
            ++out.droppedLines;
            break;
        }
    }
    return out;
}

QString RepairIniFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > kMaxRepairBytes || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray original = file.readAll();
    file.close();
    const IniRepair repair = RepairIniText(original);
    if (!repair.damaged())
        return {};
    const QString copy = path + QStringLiteral(".bad");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return {};
    QSaveFile repaired(path);
    if (!repaired.open(QIODevice::WriteOnly) || repaired.write(repair.text) != repair.text.size() ||
        !repaired.commit())
        return {};
    return copy;
}
