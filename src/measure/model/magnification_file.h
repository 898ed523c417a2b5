#pragma once
// The magnification file (".magn"): the 1024 named calibrations and the current index, followed by
// the MD5 of both, which only detects damage. Three older layouts are read (told apart by the
// file's size) and never written.

#include "measure/objects/magnification_table.h"

#include <cstdint>
#include <span>
#include <vector>

constexpr std::size_t kMagnificationFileSize = 106516;

// The current layout: entries as held, unused slots included, the index, the digest.
std::vector<std::uint8_t> SerializeMagnificationFile(const MagnificationTable& table);

// Fills the table from the bytes of a file in any layout. Older layouts convert their named
// entries into the table as it was and leave the rest; the current one replaces every slot. False
// for a size that fits no layout or a digest that does not match: the table is then cleared with
// no current entry. A read index is kept within the list.
bool ParseMagnificationFile(std::span<const std::uint8_t> bytes, MagnificationTable* table);

enum class MagnificationLoad { Read, Missing, Damaged };
// The user's ".magn" file: read at start-up into the application's table. A missing file gives an
// empty table; a damaged one is kept aside as ".bad" (the user is told) and gives an empty table.
MagnificationLoad LoadMagnifications(MagnificationTable* table, const QString& path);
// Writes through a temporary file; false when it could not be written.
bool SaveMagnifications(const MagnificationTable& table, const QString& path);
// Where the user's file lives (empty when the data folder is unknown).
QString MagnificationFilePath();
