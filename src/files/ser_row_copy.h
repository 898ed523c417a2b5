#pragma once
// Turning SER frame samples into a picture's layout: the two bytes of 16-bit samples of the other
// byte order swapped, red-green-blue pixels turned to the picture's blue-green-red, or both; in
// place over rows already read into the picture, or in one pass while copying them out of a mapping
// of the file or a staging buffer.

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

// The instructions a turning copy uses: the widest the processor has, or (for tests) a narrower set.
enum class SerRowKernel { Widest, Avx2, Ssse3, Scalar };

// How a turning copy writes: through the cache as usual, or its whole cache lines past it
// (copy_past_cache.h; FinishCopiesPastCache after the last row).
enum class SerRowStores { Cached, PastCache };

// Copies `bytes` bytes (whole pixels) from `from` to `to`, turned as asked, in one pass; reads and
// writes no byte outside the two rows.
void CopySerRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn,
                SerRowKernel kernel = SerRowKernel::Widest, SerRowStores stores = SerRowStores::Cached);
