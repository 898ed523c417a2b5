/*
 * Replaces each channel of a picture in place with a statistic of the square window around each
 * pixel, either its standard deviation or the pixel's offset from the window mean. For each
 * channel a summed-area table is built first, so a window total costs four lookups whatever its
 * size. The table must be complete before the first pixel of that channel is written, since later
 * windows still need the original values.
 */
#include "processing/local_statistics.h"

#include "processing/filter_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Sums (and sums of squares) over a picture padded by `radius` repeated edge pixels on every side,
// so that every window lies inside.
struct PaddedSums {
    int width = 0, height = 0, radius = 0, paddedWidth = 0;
    // Row 0 and column 0 stay zero, so windows touching the padded border need no special case.
    // Without withSquares, squares stays empty and must not be passed to window().
    std::vector<double> sum, squares; // (paddedWidth + 1) x (paddedHeight + 1)

    PaddedSums(const PackedDib& image, int channel, int bpp, int r, bool withSquares)
        : width(image.width()), height(std::abs(image.height())), radius(r), paddedWidth(width + 2 * r) {
        const int paddedHeight = height + 2 * r;
        const std::size_t cells = std::size_t(paddedWidth + 1) * std::size_t(paddedHeight + 1);
        sum.assign(cells, 0);
        if (withSquares)
            squares.assign(cells, 0);
        for (int y = 0; y < paddedHeight; ++y) {
            const std::uint8_t* row = image.topRow(std::clamp(y - r, 0, height - 1));
            double rowSum = 0, rowSquares = 0;
            for (int x = 0; x < paddedWidth; ++x) {
                // Clamping repeats the edge: with r = 1, padded columns 0 and 1 both read picture
                // column 0.
                const double v = row[std::clamp(x - r, 0, width - 1) * bpp + channel];
                rowSum += v;
                rowSquares += v * v;
                const std::size_t at = index(x + 1, y + 1);
                sum[at] = sum[index(x + 1, y)] + rowSum;
                if (withSquares)
                    squares[at] = squares[index(x + 1, y)] + rowSquares;
            }
        }
    }
    std::size_t index(int x, int y) const {
        return std::size_t(y) * std::size_t(paddedWidth + 1) + std::size_t(x);
    }
    // The total over the window centred on picture pixel (x, y).
    double window(const std::vector<double>& table, int x, int y) const {
        const int size = 2 * radius + 1;
        // Padding shifts the picture by radius, so the window centred on picture pixel x starts at
        // padded column x and ends before x + size.
        return table[index(x + size, y + size)] - table[index(x, y + size)] - table[index(x + size, y)] +
               table[index(x, y)];
    }
};

std::uint8_t level(double v) {
    // Clamping comes before narrowing, so 260 becomes 255 instead of wrapping to 4.
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

bool dib_local_deviation(PackedDib& image, int size) {
    const int bpp = dibx::filter_bpp(image);
    // An empty picture would give the edge clamps an upper bound of -1.
    if (bpp == 0 || image.width() == 0 || image.height() == 0 || (size != 3 && size != 5 && size != 7))
        return false;
    const double n = double(size) * size;
    const int height = std::abs(image.height());
    for (int c = 0; c < bpp; ++c) {
        const PaddedSums sums(image, c, bpp, size / 2, true);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = image.topRow(y);
            for (int x = 0; x < image.width(); ++x) {
                const double mean = sums.window(sums.sum, x, y) / n;
                // Mean of squares less squared mean: one 90 among eight zeros gives 900 - 100 =
                // 800, stored as 28. Rounding can leave a tiny negative, which sqrt would turn
                // into NaN.
                const double variance = std::max(0.0, sums.window(sums.squares, x, y) / n - mean * mean);
                row[x * bpp + c] = level(std::sqrt(variance));
            }
        }
    }
    return true;
}

int flatten_window(int width, int height) {
    // The | 1 applies after the division: a shorter side of 64 gives 8, then 9. An odd size keeps
    // 2 * (size / 2) + 1 equal to size, matching the divisor n.
    return std::max(3, std::min(width, height) / 8 | 1);
}

bool dib_flatten(PackedDib& image) {
    const int bpp = dibx::filter_bpp(image);
    if (bpp == 0 || image.width() == 0 || image.height() == 0)
        return false;
    const int height = std::abs(image.height()), width = image.width();
    const int size = flatten_window(width, height);
    const double n = double(size) * size;
    for (int c = 0; c < bpp; ++c) {
        const PaddedSums sums(image, c, bpp, size / 2, false);
        double total = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                total += image.topRow(y)[x * bpp + c];
        // Taken before this channel is overwritten; a pixel of 120 with window mean 100 and
        // picture mean 130 becomes 150.
        const double mean = total / (double(width) * height);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = image.topRow(y);
            for (int x = 0; x < width; ++x)
                row[x * bpp + c] = level(row[x * bpp + c] - sums.window(sums.sum, x, y) / n + mean);
        }
    }
    return true;
}
