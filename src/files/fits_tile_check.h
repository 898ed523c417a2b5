#pragma once
// cfitsio's tile decompressors trust the compressed streams: a damaged RICE stream is read past its
// end and an HCOMPRESS stream may claim more pixels than its tile holds. Every tile of a compressed
// image is checked here before cfitsio decodes any of it, and every header before cfitsio parses it.

#include <fitsio.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

// The current header unit is a tile-compressed image in a file of fileSize bytes: true when every
// tile is safe to decode. Methods other than RICE_1, GZIP_1, GZIP_2 and HCOMPRESS_1 are refused.
bool CompressedTilesAreSafe(fitsfile* file, std::uint64_t fileSize);

// cfitsio trusts the header cards it parses as soon as it opens a file or moves to a header unit: it
// divides by the tile and block sizes of a compressed image and keeps the axes in fixed arrays. True
// when no header unit of the file's first 64 carries a zero or nonsense value there, an axis count
// above 99, an axis without a length or a sample size FITS does not define (checked on the raw
// 2880-byte header blocks, before cfitsio parses them).
bool FitsHeadersAreSane(const std::filesystem::path& path);

// True when decoding pixels values of bytePix bytes (1, 2 or 4) in blocks of blockSize stays inside
// the length bytes of a RICE stream.
bool RiceStreamFits(const std::uint8_t* data, std::size_t length, std::int64_t pixels, int bytePix,
                    int blockSize);
// True when a GZIP stream starts with its mark and its trailer declares at most 8 bytes for each of
// pixels values (cfitsio allocates and clears what the trailer declares before it inflates).
bool GzipStreamFits(const std::uint8_t* data, std::size_t length, std::int64_t pixels);
// True when an HCOMPRESS stream starts with its mark and describes at most pixels values.
bool HcompressStreamFits(const std::uint8_t* data, std::size_t length, std::int64_t pixels);
