#pragma once
// What both fusion rules share when they collapse their fused pyramid back into an image: the
// work planes, and the gain of the finest detail levels (the clarity setting), which fades from
// the finest level to 100 % beyond level 3.

#include <cstdint>

struct EdfCollapsePlanes {
    std::int32_t* packed; // the fused levels 1 .. L as they are rebuilt (may be the state's own)
    std::int32_t* out;    // receives level 0, the channel's image
};

inline int EdfDetailGain(int detailGainPercent, int level) {
    return level <= 3 ? 100 + (detailGainPercent - 100) * (12 - level) / 12 : 100;
}
