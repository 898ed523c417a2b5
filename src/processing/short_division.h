#pragma once
// Exact division of unsigned 16-bit values by a divisor fixed for a whole sweep, by one high-half
// multiplication, a subtraction and two shifts (Granlund and Montgomery, "Division by invariant
// integers using multiplication", PLDI 1994, figure 4.1 for N = 16). Written lane by lane so the
// compiler turns it into vector high-half multiplications.

#include <algorithm>
#include <cstdint>
#include <optional>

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

// Division by one multiplication and one shift, for dividends known never to exceed a bound:
// floor(x / divisor) = (x * multiplier) >> (16 + shift) for every x in 0 .. bound, the multiplier a
// rounded-up reciprocal (the same method with the dividends' bound in place of their width). The
// smallest shift that gives exact quotients is taken, checked at every quotient's first and last
// dividend (the form grows with x, so these settle every dividend between them); none when no
// 16-bit multiplier suffices.
struct BoundedDivisor {
    std::uint16_t multiplier = 0;
    std::uint8_t shift = 0;
};

inline std::optional<BoundedDivisor> MakeBoundedDivisor(std::uint32_t divisor, std::uint32_t bound) {
    if (divisor < 2 || bound > 65535)
        return std::nullopt;
    const auto exact = [&](std::uint64_t multiplier, int shift) {
        for (std::uint64_t q = 0; q * divisor <= bound; ++q) {
            const std::uint64_t last = std::min<std::uint64_t>(q * divisor + divisor - 1, bound);
            for (const std::uint64_t x : {q * divisor, last})
                if (((x * multiplier) >> (16 + shift)) != q)
                    return false;
        }
        return true;
    };
    for (int shift = 0; shift < 16; ++shift) {
        const std::uint64_t multiplier = ((std::uint64_t(1) << (16 + shift)) + divisor - 1) / divisor;
        if (multiplier > 65535)
            break;
        if (exact(multiplier, shift))
            return BoundedDivisor{std::uint16_t(multiplier), std::uint8_t(shift)};
    }
    return std::nullopt;
}

} // namespace dibx
