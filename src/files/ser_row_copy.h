#pragma once
// Turning SER frame samples into a picture's layout: the two bytes of 16-bit samples of the other
// byte order swapped, red-green-blue pixels turned to the picture's blue-green-red, or both; in
// place over rows already read into the picture, or in one pass while copying rows out of a buffer
// that holds them as the file does. Each has versions for several vector levels
// (platform/vector_level.h); the widest usable one that measured faster than the one below it runs.

#include "platform/vector_level.h"

#include <cstddef>
#include <cstdint>

enum class SerRowTurn {
    None,
    SwapBytes,             // 16-bit samples of the other byte order
    TurnPixels8,           // red-green-blue pixels of 8-bit samples to blue-green-red
    TurnPixels16,          // red-green-blue pixels of 16-bit samples to blue-green-red
    TurnPixels16SwapBytes, // the same, the samples of the other byte order
};

// The turn a frame's rows take: 16-bit samples (`wideSamples`) of the other byte order
// (`otherByteOrder`) are swapped, red-green-blue pixels (`redFirst`) turned round.
SerRowTurn SerRowTurnFor(bool wideSamples, bool otherByteOrder, bool redFirst);

// Turns `bytes` bytes (whole pixels) in place.
void TurnSerSamples(std::uint8_t* samples, std::size_t bytes, SerRowTurn turn);

// Copies `bytes` bytes (whole pixels) from `from` to `to`, turned as asked, in one pass; reads and
// writes no byte outside the two rows.
void CopySerRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn);

// Turns `count` rows of `rowBytes` each, lying one after another, over in place (the first row
// becomes the last), their samples turned as asked on the way.
void TurnOverSerRows(std::uint8_t* first, std::size_t rowBytes, std::size_t count, SerRowTurn turn);

// The vector level the in-place turn and the turning copy of `turn` run at now (Baseline for no turn,
// which is a plain copy).
VectorLevel SerTurnLevel(SerRowTurn turn);
VectorLevel SerRowCopyLevel(SerRowTurn turn);
