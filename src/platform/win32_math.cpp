/*
 * Multiplies and divides on 64-bit magnitudes, putting the sign back last.
 */
#include "platform/win32_math.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t divisor = std::llabs(std::int64_t(c));
    const bool negative = (product < 0) != (c < 0);
    // Adding half the divisor rounds halves up: for -5 * 1 / 2, (5 + 1) / 2 = 3, then -3.
    const std::int64_t magnitude = (std::llabs(product) + divisor / 2) / divisor;
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return int(result);
}
