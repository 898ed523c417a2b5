#pragma once
// Helpers shared by the packed-image operations: image checks, new blocks shaped like a source,
// sub-byte pixel access, a nearest-colour palette and row threading.

#include "image/packed_dib.h"
#include "image/palette.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The view's image slot: operations that may replace the image take its address.
using DibSlot = PackedDib*;

namespace dibx {

// True when the block is a bottom-up image whose rows lie inside the block.
bool rows_fit(const PackedDib& image);
// rows_fit and one of the listed bit counts.
bool has_bits(const PackedDib& image, std::initializer_list<int> bits);
inline bool is_palette_bits(int bits) {
    return bits == 1 || bits == 4 || bits == 8;
}

// Colour-table entries that lie inside the block (never more than the table's own size).
std::uint32_t table_entries(const PackedDib& image);

// A new block carrying the source header (biSize bytes) and `colors` table entries copied from the
// source (zero where the source has none), with the given size and bit count.
PackedDib new_block_like(const PackedDib& source, int width, int height, int bits, std::uint32_t colors);
// The same for an operation that writes every pixel of every row (whole bytes a pixel): the pixel
// bytes are not cleared first (a reused block still holds its last picture's), the row padding is.
PackedDib new_block_for_overwrite(const PackedDib& source, int width, int height, int bits,
                                  std::uint32_t colors);

inline int get_index(const std::uint8_t* row, int x, int bits) {
    return PaletteIndexAt(row, x, bits);
}
inline void set_index(std::uint8_t* row, int x, int bits, int value) {
    switch (bits) {
    case 1: {
        const std::uint8_t mask = std::uint8_t(0x80 >> (x & 7));
        row[x >> 3] = std::uint8_t(value & 1 ? row[x >> 3] | mask : row[x >> 3] & ~mask);
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = std::uint8_t((row[x >> 1] & 0xF0) | (value & 0x0F));
        else
            row[x >> 1] = std::uint8_t((row[x >> 1] & 0x0F) | ((value & 0x0F) << 4));
        break;
    default:
        row[x] = std::uint8_t(value);
    }
}

// Stand-in for a logical palette: the colour table, searched for the nearest colour the way the
// display system does (smallest squared distance, first entry on ties).
class Palette {
public:
    explicit Palette(std::vector<RGBQUAD> entries);
    int nearest(int red, int green, int blue) const;
    std::size_t size() const { return entries_.size(); }
    const RGBQUAD& operator[](std::size_t i) const { return entries_[i]; }

private:
    std::vector<RGBQUAD> entries_;
    // Direct-mapped cache of recent answers: images repeat their colours a great deal.
    mutable std::vector<std::uint32_t> cacheKey_;
    mutable std::vector<std::uint16_t> cacheIndex_;
};

// Runs fn(first, last) over [0, count) in chunks on the processing threads.
void parallel_for(std::int64_t count, const std::function<void(std::int64_t, std::int64_t)>& fn,
                  std::int64_t grain = 16);

} // namespace dibx

// Number of threads the pixel loops use (0 or less: every core the process may use). For
// measurements and tests.
void dib_set_thread_count(int threads);
int dib_thread_count();
// Fewest bytes of rows an in-place filter hands to a thread of its own (2 MiB unless set). For
// tests, which set 0 to make small pictures meet bands of several threads.
void dib_set_least_band_bytes(std::size_t bytes);
void dib_reset_least_band_bytes();
std::size_t dib_least_band_bytes();

// A logical palette of a 1-, 4- or 8-bit image's colour table; none for other depths.
std::optional<dibx::Palette> dib_create_palette(const PackedDib& image);

namespace dibx {

// acc[i] = max(acc[i], src[i]) / min(...) for n bytes.
void max_into(std::uint8_t* __restrict acc, const std::uint8_t* __restrict src, std::size_t n);
void min_into(std::uint8_t* __restrict acc, const std::uint8_t* __restrict src, std::size_t n);
} // namespace dibx

namespace dibx {
// out = max(a, b) / min(a, b); acc = max(acc, a, b) / min(acc, a, b), for n bytes.
void max2(std::uint8_t* __restrict out, const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
void min2(std::uint8_t* __restrict out, const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
void max_into2(std::uint8_t* __restrict acc, const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
void min_into2(std::uint8_t* __restrict acc, const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
} // namespace dibx
