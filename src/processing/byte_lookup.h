#pragma once
// Maps bytes through a 256-entry table in place, with the byte-permute instructions where the
// processor has them (64 table entries per instruction) and a plain loop elsewhere.

#include <array>
#include <cstddef>
#include <cstdint>

using ByteTable = std::array<std::uint8_t, 256>;

void map_bytes(std::uint8_t* bytes, std::size_t count, const ByteTable& table);
