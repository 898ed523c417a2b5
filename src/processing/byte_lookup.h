#pragma once
// Maps bytes through a 256-entry table in place, with the byte-permute instructions where the
// processor has them (64 table entries per instruction), sixteen-entry shuffles where it has AVX2,
// and a plain loop elsewhere.

#include <array>
#include <cstddef>
#include <cstdint>

using ByteTable = std::array<std::uint8_t, 256>;

// The ways of mapping, fastest first; a way the processor lacks falls back to the next.
enum class ByteLookupMethod { Permutes, Shuffles, Plain };

void map_bytes(std::uint8_t* bytes, std::size_t count, const ByteTable& table,
               ByteLookupMethod method = ByteLookupMethod::Permutes);
