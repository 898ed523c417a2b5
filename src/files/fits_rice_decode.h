#pragma once
// Decoding of one tile of a RICE_1 compressed FITS image: Rice coding of the differences between
// neighbouring samples (R. F. Rice, "Practical universal noiseless coding", 1979), as the FITS
// tiled-image convention lays it out (W. D. Pence et al., PASP 121, 2009): the first sample whole
// and big-endian, then blocks of `blockSize` differences, each block led by its split code (zero
// block, raw block or split of k low bits under a unary high part), the differences folded to
// non-negative values (even for >= 0). Every read is checked against the stream's length: a
// damaged tile is refused, never read past.

#include <cstddef>
#include <cstdint>

// The stream must be followed in memory by at least 8 readable bytes (zeros): the decoder loads
// 64 bits at a time. `offset` is added to every 16-bit sample (32768 turns the stored signed
// samples into unsigned ones).
bool RiceDecode8(const std::uint8_t* stream, std::size_t length, int blockSize, std::size_t count,
                 std::uint8_t* out);
bool RiceDecode16(const std::uint8_t* stream, std::size_t length, int blockSize, std::size_t count,
                  std::uint16_t offset, std::uint16_t* out);
