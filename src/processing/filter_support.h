#pragma once
// Pieces shared by the in-place filters of 8-bit and 24-bit images: the bytes of a pixel, the pixel
// block as one buffer and a helper for the passes.

#include "processing/dib_support.h"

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

// Reads the unfiltered rows of a band while the band is being filtered in place.
class OriginalRows {
public:
    OriginalRows(std::uint8_t* bits, std::size_t stride, std::int64_t first, std::int64_t last, int lo,
                 int hi)
        : bits_(bits), stride_(stride), first_(first), last_(last), lo_(lo), current_(first) {
        ring_.resize(std::size_t(std::max(0, -lo)) * stride);
        (void)hi;
    }
    // Rows outside the band that neighbouring bands may overwrite, copied before any band starts.
    void save_edges(std::int64_t height, int hi) {
        for (std::int64_t r = std::max<std::int64_t>(0, first_ + lo_); r < std::min(first_, height); ++r)
            top_.insert(top_.end(), bits_ + std::size_t(r) * stride_, bits_ + std::size_t(r + 1) * stride_);
        topFirst_ = std::max<std::int64_t>(0, first_ + lo_);
        for (std::int64_t r = last_; r < std::min<std::int64_t>(height, last_ + std::max(0, hi)); ++r)
            bottom_.insert(bottom_.end(), bits_ + std::size_t(r) * stride_,
                           bits_ + std::size_t(r + 1) * stride_);
    }
    const std::uint8_t* row(std::int64_t r) const {
        if (r < first_)
            return top_.data() + std::size_t(r - topFirst_) * stride_;
        if (r >= last_)
            return bottom_.data() + std::size_t(r - last_) * stride_;
        if (r < current_)
            return ring_.data() + std::size_t(r % std::int64_t(ring_.size() / stride_)) * stride_;
        return bits_ + std::size_t(r) * stride_;
    }
    // Replaces row j (the next row of the band) by the filtered bytes [from, to) of `out`.
    void commit(std::int64_t j, const std::uint8_t* out, std::size_t from, std::size_t to) {
        std::uint8_t* target = bits_ + std::size_t(j) * stride_;
        if (!ring_.empty())
            std::memcpy(ring_.data() + std::size_t(j % std::int64_t(ring_.size() / stride_)) * stride_,
                        target, stride_);
        std::memcpy(target + from, out + from, to - from);
        current_ = j + 1;
    }

private:
    std::uint8_t* bits_;
    std::size_t stride_;
    std::int64_t first_, last_, topFirst_ = 0;
    int lo_;
    std::int64_t current_;
    std::vector<std::uint8_t> ring_, top_, bottom_;
};

// Filters the rows [first, last) of a pixel block in place, without a copy of the block: output row
// j may read the unfiltered rows j + lo .. j + hi through the accessor. fn(j, rows, out) fills the
// bytes [from, to) of `out` (a row buffer); the rows are split into bands, one per thread.
inline void
filter_rows_in_place(std::uint8_t* bits, std::size_t stride, std::int64_t height, std::int64_t first,
                     std::int64_t last, int lo, int hi, std::size_t from, std::size_t to,
                     const std::function<void(std::int64_t, const OriginalRows&, std::uint8_t*)>& fn) {
    if (last <= first)
        return;
    const std::int64_t count = last - first;
    const std::int64_t bands =
        std::clamp<std::int64_t>(dib_thread_count(), 1, std::max<std::int64_t>(1, count / 8));
    const std::int64_t size = (count + bands - 1) / bands;
    std::vector<OriginalRows> originals;
    originals.reserve(std::size_t(bands));
    for (std::int64_t b = 0; b < bands; ++b) {
        const std::int64_t f = first + b * size, l = std::min(last, f + size);
        originals.emplace_back(bits, stride, f, std::max(f, l), lo, hi);
        originals.back().save_edges(height, hi);
    }
    parallel_for(
        bands,
        [&](std::int64_t b0, std::int64_t b1) {
            std::vector<std::uint8_t> out(stride);
            for (std::int64_t b = b0; b < b1; ++b) {
                const std::int64_t f = first + b * size, l = std::min(last, f + size);
                OriginalRows& rows = originals[std::size_t(b)];
                for (std::int64_t j = f; j < l; ++j) {
                    fn(j, rows, out.data());
                    rows.commit(j, out.data(), from, to);
                }
            }
        },
        1);
}

} // namespace dibx
