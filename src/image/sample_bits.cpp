/*
 * Widens samples by repeating their top bits: 12-bit 0xABC becomes 0xABC0 | 0xA = 0xABCA.
 */
#include "image/sample_bits.h"

#include <algorithm>

std::uint16_t WidenSampleBits(std::uint16_t value, int bits) {
    if (bits >= 16)
        return value;
    const int shift = 16 - bits;
    const std::uint32_t v = std::min<std::uint32_t>(value, (1u << bits) - 1);
    return std::uint16_t((v << shift) | (v >> (bits - shift)));
}
