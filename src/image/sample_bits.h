#pragma once
// Samples of fewer than 16 significant bits at full 16-bit scale: a left shift with the top bits
// repeated in the freed low bits, so that full white stays full white (4095 of 12 bits becomes
// 65535, not 65520) and a right shift undoes it exactly. Every writer that widens samples uses it.

#include <cstdint>

// value of `bits` (9..16) significant bits at 16-bit scale; larger values are taken as full white.
std::uint16_t WidenSampleBits(std::uint16_t value, int bits);
