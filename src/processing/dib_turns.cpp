#include "processing/dib_geometry.h"

#include "processing/prefault.h"
#include "processing/row_parts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Fewer pixels than this in a part of a turn cost more to hand to another thread than to copy here.
// A quarter of a megapixel takes some 0.15 ms to turn, many times a thread's wake-up: a 1000 x 750
// picture is turned in two parts.
constexpr std::int64_t kLeastPartPixels = std::int64_t(1) << 18;

enum class Turn { Quarter, Half, ThreeQuarters };

// Source picture position of result picture position (x, y).
inline void source_of(Turn turn, int x, int y, int W, int H, int& sx, int& sy) {
    switch (turn) {
    case Turn::Quarter:
        sx = y, sy = H - 1 - x;
        break;
    case Turn::Half:
        sx = W - 1 - x, sy = H - 1 - y;
        break;
    case Turn::ThreeQuarters:
        sx = W - 1 - y, sy = x;
        break;
    }
}

// Copies `count` pixels from s, s + step, ... to d, d + 3, ...; the first `wide` copy four bytes,
// the fourth overwritten by the next pixel. (Arguments by value: the compiler need not reload them
// after each byte store.)
void copy_pixels3(const std::uint8_t* s, std::ptrdiff_t step, std::uint8_t* d, int count, int wide) {
    const std::ptrdiff_t step2 = 2 * step, step3 = 3 * step, step4 = 4 * step;
    int x = 0;
    // Four at a time: the loads are independent of the stores, which go in order.
    for (; x + 4 <= wide; x += 4, s += step4, d += 12) {
        std::uint32_t p0, p1, p2, p3;
        std::memcpy(&p0, s, 4);
        std::memcpy(&p1, s + step, 4);
        std::memcpy(&p2, s + step2, 4);
        std::memcpy(&p3, s + step3, 4);
        std::memcpy(d, &p0, 4);
        std::memcpy(d + 3, &p1, 4);
        std::memcpy(d + 6, &p2, 4);
        std::memcpy(d + 9, &p3, 4);
    }
    for (; x < wide; ++x, s += step, d += 3)
        std::memcpy(d, s, 4);
    for (; x < count; ++x, s += step, d += 3)
        std::memcpy(d, s, 3);
}

// The same for one-byte pixels.
void copy_pixels1(const std::uint8_t* s, std::ptrdiff_t step, std::uint8_t* d, int count) {
    for (int x = 0; x < count; ++x, s += step)
        d[x] = *s;
}

// Whole-byte pixels, in tiles so that both images are walked with a small cache footprint. Along a
// result row the source pixel moves by one stored row: down the block for a quarter turn, up it for
// three quarters.
template <int Bpp, Turn T> void turn_bytes(const PackedDib& src, PackedDib& dst) {
    const int W = src.width(), H = src.height();
    const int dw = dst.width(), dh = dst.height();
    const std::uint8_t* sbits = src.bits();
    std::uint8_t* dbits = dst.bits();
    const std::size_t sstride = src.stride(), dstride = dst.stride();
    const std::ptrdiff_t step = T == Turn::Quarter ? std::ptrdiff_t(sstride) : -std::ptrdiff_t(sstride);
    // Three-byte pixels are copied four bytes at a time, the fourth byte overwritten by the next
    // pixel; the last pixel of a result row, and a stretch that reads the block's last pixel (whose
    // fourth byte may lie past the block), copy three.
    const std::uint8_t* blockEnd = sbits + sstride * std::size_t(H);
    constexpr int kTile = 64;
    const int tilesY = (dh + kTile - 1) / kTile;
    const bool backed = pages_backed(dbits, dstride * std::size_t(dh));
    const std::int64_t tilesAPart =
        (kLeastPartPixels + std::int64_t(kTile) * dw - 1) / (std::int64_t(kTile) * dw);
    dibx::parallel_for(
        tilesY,
        [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t ty = first; ty < last; ++ty) {
                const int y0 = int(ty) * kTile, y1 = std::min(dh, y0 + kTile);
                // Result rows y0 ... y1 - 1 are stored rows dh - y1 ... dh - 1 - y0.
                if (!backed)
                    prefault_for_writing(dbits + std::size_t(dh - y1) * dstride,
                                         std::size_t(y1 - y0) * dstride);
                for (int x0 = 0; x0 < dw; x0 += kTile) {
                    const int x1 = std::min(dw, x0 + kTile);
                    for (int y = y0; y < y1; ++y) {
                        std::uint8_t* d = dbits + std::size_t(dh - 1 - y) * dstride + std::size_t(x0) * Bpp;
                        int sx = 0, sy = 0;
                        source_of(T, x0, y, W, H, sx, sy);
                        const std::uint8_t* s =
                            sbits + std::size_t(H - 1 - sy) * sstride + std::size_t(sx) * Bpp;
                        if constexpr (Bpp == 3) {
                            const std::uint8_t* lastRead = s + step * (x1 - 1 - x0);
                            const bool wide = blockEnd - std::max(s, lastRead) >= 4;
                            const int count = x1 - x0;
                            copy_pixels3(s, step, d, count, wide ? (x1 == dw ? count - 1 : count) : 0);
                        } else {
                            copy_pixels1(s, step, d, x1 - x0);
                        }
                    }
                }
            }
        },
        std::max<std::int64_t>(1, tilesAPart));
}

// A half turn is every row reversed, rows in reverse order: sequential on both sides.
template <int Bpp> void half_turn_bytes(const PackedDib& src, PackedDib& dst) {
    const int W = src.width(), H = src.height();
    const std::uint8_t* blockEnd = src.bits() + src.stride() * std::size_t(H);
    const std::int64_t rowsAPart = std::max<std::int64_t>(16, (kLeastPartPixels + W - 1) / std::max(1, W));
    dibx::parallel_for(
        H,
        [&](std::int64_t first, std::int64_t last) {
            RowsFaultedAhead ahead(dst, int(last));
            for (std::int64_t y = first; y < last; ++y) {
                ahead.before(int(y));
                // From the source row's last pixel backwards.
                const std::uint8_t* s = src.row(int(H - 1 - y)) + std::size_t(W - 1) * Bpp;
                std::uint8_t* d = dst.row(int(y));
                if constexpr (Bpp == 3) {
                    // Four-byte copies as in the quarter turns; the last pixel of the block reads three.
                    copy_pixels3(s, -3, d, W, blockEnd - s >= 4 ? W - 1 : 0);
                } else {
                    copy_pixels1(s, -1, d, W);
                }
            }
        },
        rowsAPart);
}

template <int Bpp> void turn_bytes(const PackedDib& src, PackedDib& dst, Turn turn) {
    switch (turn) {
    case Turn::Quarter:
        return turn_bytes<Bpp, Turn::Quarter>(src, dst);
    case Turn::Half:
        return half_turn_bytes<Bpp>(src, dst);
    case Turn::ThreeQuarters:
        return turn_bytes<Bpp, Turn::ThreeQuarters>(src, dst);
    }
}

void turn_sub_byte(const PackedDib& src, PackedDib& dst, Turn turn) {
    const int bits = src.bitCount();
    for (int y = 0; y < dst.height(); ++y) {
        std::uint8_t* d = dst.topRow(y);
        for (int x = 0; x < dst.width(); ++x) {
            int sx = 0, sy = 0;
            source_of(turn, x, y, src.width(), src.height(), sx, sy);
            dibx::set_index(d, x, bits, dibx::get_index(src.topRow(sy), sx, bits));
        }
    }
}

bool turn_image(DibSlot slot, Turn turn) {
    if (!slot || !dibx::has_bits(*slot, {1, 4, 8, 24}))
        return false;
    const PackedDib& src = *slot;
    const bool swap = turn != Turn::Half;
    const int w = swap ? src.height() : src.width();
    const int h = swap ? src.width() : src.height();
    // Whole-byte pixels are each copied once; packed ones are set bit by bit into cleared bytes.
    const bool wholeBytes = src.bitCount() == 8 || src.bitCount() == 24;
    PackedDib dst = wholeBytes
                        ? dibx::new_block_for_overwrite(src, w, h, src.bitCount(), dibx::table_entries(src))
                        : dibx::new_block_like(src, w, h, src.bitCount(), dibx::table_entries(src));
    if (!dst)
        return false;
    // Every other header field stays as it was, the colour-table size included.
    std::memcpy(dst.header(), src.header(), sizeof(BITMAPINFOHEADER));
    dst.header()->biWidth = w;
    dst.header()->biHeight = h;
    switch (src.bitCount()) {
    case 8:
        turn_bytes<1>(src, dst, turn);
        break;
    case 24:
        turn_bytes<3>(src, dst, turn);
        break;
    default:
        turn_sub_byte(src, dst, turn);
    }
    *slot = std::move(dst);
    return true;
}

} // namespace

bool dib_rotate90(DibSlot slot) {
    return turn_image(slot, Turn::Quarter);
}
bool dib_rotate180(DibSlot slot) {
    return turn_image(slot, Turn::Half);
}
bool dib_rotate270(DibSlot slot) {
    return turn_image(slot, Turn::ThreeQuarters);
}
