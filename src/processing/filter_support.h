#pragma once
// Pieces shared by the in-place filters of 8-bit and 24-bit images: the bytes of a pixel, the pixel
// block as one buffer and a helper for the passes.

#include "processing/dib_support.h"
#include "processing/row_copy.h"

#include <cstring>
#include <vector>

namespace dibx {

// Bytes per pixel of a filterable image (8-bit: 1, 24-bit: 3), 0 for any other.
inline int filter_bpp(const PackedDib& image) {
    if (!rows_fit(image))
        return 0;
    return image.bitCount() == 8 ? 1 : image.bitCount() == 24 ? 3 : 0;
}

inline std::size_t pixel_block_size(const PackedDib& image) {
    return image.stride() * std::size_t(image.height());
}

// A scratch copy of the pixel block; empty on failure to allocate.
inline std::vector<std::uint8_t> copy_pixels(const PackedDib& image) {
    std::vector<std::uint8_t> out;
    try {
        out.assign(image.bits(), image.bits() + pixel_block_size(image));
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}

} // namespace dibx

#include <algorithm>
#include <functional>

namespace dibx {

// Reads the unfiltered rows of a band while the band is being filtered in place. Output rows wait
// in a ring until no later output row of the band reads their row, and are then written once into
// the block: the band's rows are read straight from the block. The ring also holds a block of
// output rows computed together before any of them is finished.
class OriginalRows {
public:
    OriginalRows(std::uint8_t* bits, std::size_t stride, std::int64_t first, std::int64_t last, int lo,
                 int block = 1)
        : bits_(bits), stride_(stride), first_(first), last_(last), delay_(std::max(0, -lo)),
          slots_(delay_ + std::max(1, block)) {}
    // Rows outside the band that neighbouring bands may overwrite, copied before any band starts.
    void save_edges(std::int64_t height, int lo, int hi) {
        for (std::int64_t r = std::max<std::int64_t>(0, first_ + lo); r < std::min(first_, height); ++r)
            top_.insert(top_.end(), bits_ + std::size_t(r) * stride_, bits_ + std::size_t(r + 1) * stride_);
        topFirst_ = std::max<std::int64_t>(0, first_ + lo);
        for (std::int64_t r = last_; r < std::min<std::int64_t>(height, last_ + std::max(0, hi)); ++r)
            bottom_.insert(bottom_.end(), bits_ + std::size_t(r) * stride_,
                           bits_ + std::size_t(r + 1) * stride_);
    }
    const std::uint8_t* row(std::int64_t r) const {
        if (r < first_)
            return top_.data() + std::size_t(r - topFirst_) * stride_;
        if (r >= last_)
            return bottom_.data() + std::size_t(r - last_) * stride_;
        return bits_ + std::size_t(r) * stride_;
    }
    // The buffer that receives output row j.
    std::uint8_t* output(std::int64_t j) {
        ring_.resize(std::size_t(slots_) * stride_);
        return slot(j);
    }
    // After output row j: the row `delay` rows above it is read by no later output row, so its
    // bytes [from, to) are written.
    void finish(std::int64_t j, std::size_t from, std::size_t to) {
        if (j - delay_ >= first_)
            write(j - delay_, from, to);
    }
    // After the band's last output row: the rows still waiting.
    void flush(std::size_t from, std::size_t to) {
        for (std::int64_t r = std::max(first_, last_ - delay_); r < last_; ++r)
            write(r, from, to);
    }

private:
    std::uint8_t* slot(std::int64_t j) { return ring_.data() + std::size_t(j % slots_) * stride_; }
    void write(std::int64_t r, std::size_t from, std::size_t to) {
        copy_row(bits_ + std::size_t(r) * stride_ + from, slot(r) + from, to - from);
    }

    std::uint8_t* bits_;
    std::size_t stride_;
    std::int64_t first_, last_, topFirst_ = 0;
    std::int64_t delay_, slots_;
    std::vector<std::uint8_t> ring_, top_, bottom_;
};

// How `count` rows of `stride` bytes are split between threads: one band per thread, each of at
// least dib_least_band_bytes() and eight rows; bands of `size` rows (the last may be shorter).
struct RowBands {
    std::int64_t bands, size;
};
inline RowBands row_bands(std::int64_t count, std::size_t stride) {
    const std::size_t least = std::max<std::size_t>(1, dib_least_band_bytes());
    const std::int64_t bandsOfLeast = std::int64_t(std::size_t(count) * stride / least);
    const std::int64_t bands = std::clamp<std::int64_t>(
        dib_thread_count(), 1, std::max<std::int64_t>(1, std::min(count / 8, bandsOfLeast)));
    return {bands, (count + bands - 1) / bands};
}

// Filters the rows [first, last) of a pixel block in place, without a copy of the block: output row
// j may read the unfiltered rows j + lo .. j + hi through the accessor. fn(j, count, rows, outs)
// fills the bytes [from, to) of the row buffers outs[0 .. count) for the output rows j .. j + count
// (count at most `block`, fewer at the end of a band), so that consecutive rows can share work; the
// rows are split into bands, one per thread.
using RowBlockFilter = std::function<void(std::int64_t, int, const OriginalRows&, std::uint8_t* const*)>;
inline void filter_row_blocks_in_place(std::uint8_t* bits, std::size_t stride, std::int64_t height,
                                       std::int64_t first, std::int64_t last, int lo, int hi,
                                       std::size_t from, std::size_t to, int block,
                                       const RowBlockFilter& fn) {
    if (last <= first)
        return;
    block = std::max(1, block);
    const RowBands split = row_bands(last - first, stride);
    const std::int64_t bands = split.bands, size = split.size;
    std::vector<OriginalRows> originals;
    originals.reserve(std::size_t(bands));
    for (std::int64_t b = 0; b < bands; ++b) {
        const std::int64_t f = first + b * size, l = std::min(last, f + size);
        originals.emplace_back(bits, stride, f, std::max(f, l), lo, block);
        originals.back().save_edges(height, lo, hi);
    }
    parallel_for(
        bands,
        [&](std::int64_t b0, std::int64_t b1) {
            std::vector<std::uint8_t*> outs(static_cast<std::size_t>(block));
            for (std::int64_t b = b0; b < b1; ++b) {
                const std::int64_t f = first + b * size, l = std::min(last, f + size);
                OriginalRows& rows = originals[std::size_t(b)];
                for (std::int64_t j = f; j < l; j += block) {
                    const int n = int(std::min<std::int64_t>(block, l - j));
                    for (int k = 0; k < n; ++k)
                        outs[std::size_t(k)] = rows.output(j + k);
                    fn(j, n, rows, outs.data());
                    for (int k = 0; k < n; ++k)
                        rows.finish(j + k, from, to);
                }
                rows.flush(from, to);
            }
        },
        1);
}

// The same one output row at a time: fn(j, rows, out).
inline void
filter_rows_in_place(std::uint8_t* bits, std::size_t stride, std::int64_t height, std::int64_t first,
                     std::int64_t last, int lo, int hi, std::size_t from, std::size_t to,
                     const std::function<void(std::int64_t, const OriginalRows&, std::uint8_t*)>& fn) {
    filter_row_blocks_in_place(bits, stride, height, first, last, lo, hi, from, to, 1,
                               [&](std::int64_t j, int, const OriginalRows& rows, std::uint8_t* const* outs) {
                                   fn(j, rows, outs[0]);
                               });
}

} // namespace dibx
