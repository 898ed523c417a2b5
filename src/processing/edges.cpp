/*
 * Turns an 8-bit or 24-bit image into its edge strength in place, each channel on its own. Both
 * filters read from a scratch copy of the pixel block and write into the image, so rows handled in
 * parallel never see filtered neighbours. Pixels whose window would leave the picture take the
 * result of the nearest computed pixel: columns inside the row loop, whole rows after it. An image
 * that cannot be filtered or is too small stays as it is and counts as success; only a failed copy
 * returns false.
 */
#include "processing/filter_support.h"
#include "processing/filters.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t magnitude(int a, int b) {
    const double m = std::sqrt(double(a) * a + double(b) * b);
    // Capped before the cast, which drops the fraction: (3, 4) gives 5, (1, 1) gives 1, (300, 400)
    // gives 255.
    return std::uint8_t(std::min(m, 255.0));
}

// Picture row y (from the top) of a pixel block.
struct Rows {
    std::uint8_t* base;
    std::size_t stride;
    int height;
    // Rows are stored bottom-up: with height 3, picture row 0 is the block's row 2.
    std::uint8_t* top(int y) const { return base + std::size_t(height - 1 - y) * stride; }
};

} // namespace

bool dib_edge_sobel(PackedDib& image) {
    const int bpp = dibx::filter_bpp(image);
    if (!bpp)
        return true;
    const int w = image.width(), h = image.height();
    if (w < 3 || h < 3)
        return true; // no inner pixels to compute or copy from
    std::vector<std::uint8_t> scratch = dibx::copy_pixels(image);
    if (scratch.empty())
        return false;
    const std::size_t stride = image.stride();
    const Rows in{scratch.data(), stride, h};
    const Rows out{image.bits(), stride, h};
    const std::size_t bytes = std::size_t(w) * std::size_t(bpp);
    const std::ptrdiff_t d = bpp;
    // The h - 2 work items are picture rows 1 to h - 2, the ones with a row on either side.
    dibx::parallel_for(h - 2, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t yy = first; yy < last; ++yy) {
            const int y = int(yy) + 1;
            const std::uint8_t* up = in.top(y - 1);
            const std::uint8_t* mid = in.top(y);
            const std::uint8_t* dn = in.top(y + 1);
            std::uint8_t* o = out.top(y);
            // Steps over bytes, so i - d and i + d are the same channel of the pixels left and
            // right.
            for (std::size_t i = std::size_t(bpp); i + std::size_t(bpp) < bytes; ++i) {
                const int gx =
                    up[i + d] + 2 * mid[i + d] + dn[i + d] - up[i - d] - 2 * mid[i - d] - dn[i - d];
                const int gy = dn[i - d] + 2 * dn[i] + dn[i + d] - up[i - d] - 2 * up[i] - up[i + d];
                o[i] = magnitude(gx, gy);
            }
            for (int c = 0; c < bpp; ++c) {
                o[c] = o[bpp + c];
                o[bytes - std::size_t(bpp) + std::size_t(c)] =
                    o[bytes - 2 * std::size_t(bpp) + std::size_t(c)];
            }
        }
    });
    // Runs after the parallel loop, since rows 1 and h - 2 must be complete, end columns included.
    std::memcpy(out.top(0), out.top(1), bytes);
    std::memcpy(out.top(h - 1), out.top(h - 2), bytes);
    return true;
}

bool dib_edge_roberts(PackedDib& image) {
    const int bpp = dibx::filter_bpp(image);
    if (!bpp)
        return true;
    const int w = image.width(), h = image.height();
    // The 2 x 2 window needs a right and a lower neighbour; the copies below also read the last
    // but one column and row.
    if (w < 2 || h < 2)
        return true;
    std::vector<std::uint8_t> scratch = dibx::copy_pixels(image);
    if (scratch.empty())
        return false;
    const std::size_t stride = image.stride();
    const Rows in{scratch.data(), stride, h};
    const Rows out{image.bits(), stride, h};
    const std::size_t bytes = std::size_t(w) * std::size_t(bpp);
    const std::size_t d = std::size_t(bpp);
    dibx::parallel_for(h - 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t yy = first; yy < last; ++yy) {
            const int y = int(yy);
            const std::uint8_t* cur = in.top(y);
            const std::uint8_t* dn = in.top(y + 1);
            std::uint8_t* o = out.top(y);
            for (std::size_t i = 0; i + d < bytes; ++i)
                o[i] = magnitude(cur[i] - dn[i + d], dn[i] - cur[i + d]);
            for (std::size_t c = 0; c < d; ++c)
                o[bytes - d + c] = o[bytes - 2 * d + c];
        }
    });
    std::memcpy(out.top(h - 1), out.top(h - 2), bytes);
    return true;
}
