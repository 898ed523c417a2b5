/*
 * Builds and saves preset files and reads or sets the texts inside their fixed-size fields.
 * PresetFileBytes assembles the complete file in memory, checksum last, and WritePresetFile hands
 * that to disk in a single write. Names pass through the same UTF-16LE layout in both directions,
 * so what SetPresetName stores PresetName reads back, up to the length limit.
 */
#include "camera/preset_file.h"

#include <QSaveFile>

#include <zlib.h>

#include <algorithm>

namespace {

constexpr std::array<std::uint8_t, 16> kTag{0x4D, 0x12, 0x21, 0xE9, 0x59, 0xDB, 0xF4, 0x4B,
                                            0x80, 0x73, 0x3B, 0x83, 0x45, 0xAF, 0x01, 0x56};

// A NUL-terminated UTF-16LE text at the start of a field, never read past the field's end.
QString FieldText(std::span<const std::uint8_t> field) {
    QString text;
    // Needs both bytes of a unit, so an odd last byte would be ignored rather than read past.
    for (std::size_t i = 0; i + 1 < field.size(); i += 2) {
        const char16_t unit = char16_t(field[i] | (field[i + 1] << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// Appends the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void AppendLittleEndian32(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

} // namespace

std::span<const std::uint8_t, 16> PresetFileTag() {
    return kTag;
}

QString PresetName(const CameraPreset& record) {
    return FieldText(record);
}

QString PresetProductText(const PresetHeader& header) {
    return FieldText(header);
}

void SetPresetName(CameraPreset& record, const QString& name) {
    // The longest name the dialogs allow, 127 units, always leaves room for the terminator.
    constexpr qsizetype kMaxUnits = 127;
    // 127 units take 254 bytes and the terminator 2, so at most the first 256 of the record's 456
    // bytes are touched.
    const QString kept = name.left(kMaxUnits);
    std::size_t at = 0;
    for (const QChar c : kept) {
        record[at++] = std::uint8_t(c.unicode() & 0xFF);
        record[at++] = std::uint8_t(c.unicode() >> 8);
    }
    // Bytes after the terminator keep their values, since the rest of the record is the camera's
    // data.
    record[at] = record[at + 1] = 0;
}

QByteArray PresetFileBytes(const PresetHeader& header, const std::vector<CameraPreset>& records) {
    QByteArray bytes;
    // The final 4 are the checksum; two records make 16 + 64 + 912 + 4 = 996 bytes.
    bytes.reserve(qsizetype(kTag.size() + header.size() + records.size() * kPresetRecordBytes + 4));
    bytes.append(reinterpret_cast<const char*>(kTag.data()), qsizetype(kTag.size()));
    bytes.append(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
    for (const CameraPreset& record : records)
        bytes.append(reinterpret_cast<const char*>(record.data()), qsizetype(record.size()));
    // Must run before the checksum itself is appended, because it covers everything in the buffer.
    // The inner call supplies zlib's starting value.
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
    AppendLittleEndian32(bytes, std::uint32_t(crc));
    return bytes;
}

bool WritePresetFile(const QString& path, const PresetHeader& header,
                     const std::vector<CameraPreset>& records, QString* error) {
    QSaveFile file(path);
    const QByteArray bytes = PresetFileBytes(header, records);
    // The order is essential: commit replaces the old file and is reached only after a full-length
    // write. If an earlier step fails, the temporary file is dropped with the QSaveFile object.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

// Codes without a case of their own, including 0 and -1, get the general message, so the result is
// never null.
const char* PresetErrorKey(int code) {
    switch (code) {
    case -2:
        return "ids_errnullname";
    case -3:
        return "ids_errsamename";
    case -4:
        return "ids_erropenfile";
    case -5:
        return "ids_errfileformat";
    case -6:
        return "ids_pstmsgproduct";
    default:
        return "ids_errgeneric";
    }
}
