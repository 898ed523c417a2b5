#pragma once
// The per-user ".unit" file: the 24 unit slots, the angle unit and the current length unit, each
// behind a tag, closed by an MD5 digest of the records and the two integers.

#include "measure/objects/units.h"

#include <cstdint>
#include <span>
#include <vector>

constexpr std::size_t kUnitFileSize = 5262;
constexpr std::size_t kOldUnitFileSize = 2682;
constexpr std::size_t kUnitTagSize = 39;
constexpr std::size_t kUnitRecordSize = 176;
extern const char kUnitFileTag[];    // "{D67AA8E2-D559-4B75-9C1B-D03F58D42DE7}"
extern const char kOldUnitFileTag[]; // "{064E3698-563A-4457-AB34-2A4B85014F4B}"

// The file's bytes in the current layout.
std::vector<std::uint8_t> SerializeUnitFile(const UnitTable& table, int angleUnit, int currentUnit);
// Reads a file into a table whose built-in units are filled: user units go into free slots, the
// angle unit and current unit are set. On any damage the user units are dropped, the angle unit
// becomes degree and the current unit pixel, and the result is false.
bool ParseUnitFile(std::span<const std::uint8_t> bytes, UnitTable& table, int* angleUnit, int* currentUnit);

void SaveLengthUnits();
void LoadLengthUnits();
