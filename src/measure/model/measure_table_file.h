#pragma once
// The measure-table file (.jmt): the user's five definition lists and the measurement table's
// column layout in one file, to move a table set-up to another computer. A 16-byte tag, then one
// compact JSON object: each list file as its writer makes it, as an array of byte values, and the
// layout's 128 orders, widths and visible flags.

#include "measure/model/column_layout.h"
#include "measure/model/user_lists.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The file's bytes for this layout and these lists.
std::vector<std::uint8_t> MeasureTableBytes(const MeasureColumnTable& table, const UserLists& lists);
// Writes the module's lists with this layout through a temporary file; false when it cannot be
// written.
bool ExportMeasureTable(const MeasureColumnTable& table, const QString& path);

// Everything a file holds, read and checked: every list and the layout, or nothing.
struct MeasureTableContent {
    UserLists lists;
    MeasureColumnTable table;
};
// None when the bytes are not a whole measure table: a wrong tag, bad JSON, a missing key, a byte
// value outside 0..255, a list that does not read, a layout that is not 128 slots or does not fit
// the lists.
std::optional<MeasureTableContent> ParseMeasureTable(std::span<const std::uint8_t> bytes, int dpi);
// Reads a file and, only when all of it is sound, replaces the module's lists (rewriting their
// files) and the layout. Objects and tools refer to types and columns by identifier, so what is
// gone is no longer found. False when the file is refused; nothing changed then.
bool ImportMeasureTable(const QString& path, int dpi);
