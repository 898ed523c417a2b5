#pragma once
// The camera preset file (".pgt"), little-endian: a 16-byte tag, the camera's 64-byte preset header,
// the 456-byte preset records in list order, then the CRC-32 (zlib's) of every byte before it. A
// header begins with the camera's product text and a record with the preset's name, both UTF-16LE
// and NUL-terminated; the rest of both belongs to the camera and is carried unchanged.
//
// The writer builds the whole file in a temporary file beside the old one and replaces it only when
// every byte was written.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

constexpr std::size_t kPresetHeaderBytes = 64;
constexpr std::size_t kPresetRecordBytes = 456;
using PresetHeader = std::array<std::uint8_t, kPresetHeaderBytes>;
using CameraPreset = std::array<std::uint8_t, kPresetRecordBytes>;

// The tag {E921124D-DB59-4BF4-8073-3B8345AF0156} in its binary form.
std::span<const std::uint8_t, 16> PresetFileTag();

// The name at a record's start and the product text at a header's start, read only within their
// field: a text without its terminator ends at the field's end.
QString PresetName(const CameraPreset& record);
QString PresetProductText(const PresetHeader& header);
// Writes the name into the record's start, cut to what the field holds with its terminator.
void SetPresetName(CameraPreset& record, const QString& name);

// The file's bytes for the header and records.
QByteArray PresetFileBytes(const PresetHeader& header, const std::vector<CameraPreset>& records);

// Writes the file through a temporary file renamed over the path; false with the reason in *error
// (the old file, if any, is then left as it was).
bool WritePresetFile(const QString& path, const PresetHeader& header,
                     const std::vector<CameraPreset>& records, QString* error = nullptr);

// The translation key of a failed preset operation's negative code: an empty or taken name, a file
// that cannot be opened, a damaged file, another product's file, or a general failure.
const char* PresetErrorKey(int code);
