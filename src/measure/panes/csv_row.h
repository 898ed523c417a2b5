#pragma once
// One row of a collected table (its cells' UTF-8 bytes, each cell followed by a NUL) as one CSV line
// of RFC 4180: cells joined by commas, a cell holding a comma, quote, CR or LF put in quotes with its
// quotes doubled, the line ended by CRLF. The row is read sixteen bytes at a time: a block with
// no such byte is copied with its NULs turned into commas in one step; only a cell that needs
// quotes is written byte by byte.

#include <cstddef>
#include <string_view>

// The most bytes the line of a row of `bytes` bytes can take, with room for the block stores.
constexpr std::size_t CsvLineRoom(std::size_t bytes) {
    return bytes * 3 + 2 + 16; // a cell of one quote in 2 bytes makes 5
}
// Writes the line to `out` (CsvLineRoom(row.size()) bytes) and returns its end. Every NUL ends a
// cell: a row whose texts hold NULs of their own goes cell by cell instead.
char* WriteCsvLine(std::string_view row, char* out);
// One cell's field (quoted when needed) to `out` (2 * size + 2 bytes); returns its end.
char* WriteCsvField(std::string_view text, char* out);
// The same, always quoted.
char* WriteQuotedCsvField(std::string_view text, char* out);
