#pragma once
// Copying SER frame rows into a picture's rows, with the two bytes of 16-bit samples of the other
// byte order swapped in the same copy.

#include <cstddef>
#include <cstdint>

enum class SerRowTurn {
    None,
    SwapBytes, // 16-bit samples of the other byte order
};

// Copies `bytes` bytes (whole samples) from `from` to `to`, turned as asked.
void CopySerRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn);
