#pragma once
// Copying SER frame rows into a picture's rows, with what the samples need on the way fused into
// the one copy: the two bytes of 16-bit samples swapped, red-green-blue pixels turned into the
// blue-green-red order pictures keep, or both.

#include <cstddef>
#include <cstdint>

enum class SerRowTurn {
    None,
    SwapBytes,        // 16-bit samples of the other byte order
    ReverseTriples8,  // 8-bit red, green, blue to blue, green, red
    ReverseTriples16, // the same with 16-bit samples
    ReverseTriples16Swapped,
};

// Copies `bytes` bytes (whole pixels) from `from` to `to`, turned as asked.
void CopySerRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn);
