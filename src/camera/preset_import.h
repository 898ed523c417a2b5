#pragma once
// Reading camera preset files (".pgt") of every version the record has had. The record grew from
// 376 to 456 bytes; each size has its own 16-byte tag, and older records are converted to the
// current 456-byte layout on import. The file: tag, the camera's 64-byte header (its product text
// first), N records of the version's size, then the CRC-32 of every byte before it.
//
// Everything is checked before the caller's list is touched: tag, product text, the size rule
// (checked before the records are read into memory) and the CRC. Product text and record names are
// read only within their fields, and every imported name ends with its terminator.

#include "camera/preset_file.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

enum class PresetImportResult : int {
    Ok = 0,
    CannotOpen = -4,    // the file cannot be opened for reading
    NotPresetFile = -5, // damaged, of no known version, or its CRC does not match
    OtherCamera = -6,   // written for another camera model
};

// The record size of the version whose tag starts `tag` (16 bytes), or 0 for no known version.
std::size_t PresetRecordSizeOfTag(std::span<const std::uint8_t> tag);

// Imports the file's bytes for the camera named `cameraName`; on Ok *presets is replaced by the
// file's records (converted to the current layout), otherwise it stays as it was.
PresetImportResult ImportPresetBytes(std::span<const std::uint8_t> bytes, const QString& cameraName,
                                     std::vector<CameraPreset>* presets);
// The same for a file; its records are read only after the size rule held.
PresetImportResult ImportPresetFile(const QString& path, const QString& cameraName,
                                    std::vector<CameraPreset>* presets);
