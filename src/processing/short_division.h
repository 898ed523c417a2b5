#pragma once
// Exact division of unsigned 16-bit values by a divisor fixed for a whole sweep, by one high-half
// multiplication, a subtraction and two shifts (Granlund and Montgomery, "Division by invariant
// integers using multiplication", PLDI 1994, figure 4.1 for N = 16). Written lane by lane so the
// compiler turns it into vector high-half multiplications.

#include <cstdint>

namespace dibx {

struct ShortDivisor {
    std::uint16_t multiplier = 1;
    std::uint8_t shift1 = 0;
    std::uint8_t shift2 = 0;
};

// For 1 <= divisor < 65536.
constexpr ShortDivisor MakeShortDivisor(std::uint32_t divisor) {
    int l = 0;
    while ((std::uint32_t(1) << l) < divisor)
        ++l;
    ShortDivisor d;
    d.multiplier =
        std::uint16_t(((std::uint64_t(1) << 16) * ((std::uint64_t(1) << l) - divisor)) / divisor + 1);
    d.shift1 = std::uint8_t(l < 1 ? l : 1);
    d.shift2 = std::uint8_t(l > 1 ? l - 1 : 0);
    return d;
}

[[gnu::always_inline]] inline std::uint16_t DivideShort(std::uint16_t x, const ShortDivisor& d) {
    const std::uint16_t t = std::uint16_t((std::uint32_t(x) * d.multiplier) >> 16);
    return std::uint16_t((t + ((x - t) >> d.shift1)) >> d.shift2);
}

} // namespace dibx
