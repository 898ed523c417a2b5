#pragma once
// Truncated integer division through the floating-point divider. Below 2^52 both operands are exact
// doubles, and a quotient that is not whole lies at least 1/d from the nearest integer while its
// rounding error is under q 2^-53 < 1/(2d): truncating the double quotient gives C++'s. The 64-bit
// integer divide takes several times as long on the processors we run on, and the weighted fusion
// divides twice for every coefficient of every channel.

#include <cstdint>

// n / d as C++ computes it (rounded toward zero); d must not be 0.
inline std::int64_t EdfQuotient(std::int64_t n, std::int64_t d) {
    constexpr std::int64_t kExact = std::int64_t(1) << 52;
    if (d <= 0 || d >= kExact || n >= kExact || n <= -kExact)
        return n / d;
    return std::int64_t(double(n) / double(d));
}
