#include "platform/vector_versions.h"
#include "processing/byte_lookup.h"
#include "processing/dib_support.h"
#include "processing/filter_support.h"
#include "processing/filters.h"
#include "processing/luminance_counts.h"
#include "processing/parallel_bands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

enum class Curve { Linear, Exp, Log, BestFit };

using Cdf = std::array<double, 256>;

// Rows per band of work handed to a thread.
constexpr std::int64_t kBandRows = 16;

double curve_value(Curve curve, double x) {
    switch (curve) {
    case Curve::Linear:
        return 255 * x;
    case Curve::Exp:
        return 50 * std::log(163.3133 * x + 1);
    case Curve::Log: {
        const double e = std::exp(1.0);
        return std::exp(x * std::log(e + 255)) - e;
    }
    case Curve::BestFit:
        break;
    }
    return 0;
}

std::uint8_t clamp_byte(double v) {
    if (!(v > 0))
        return 0;
    return std::uint8_t(std::trunc(std::min(v, 255.0)));
}

Cdf cdf_of(const std::array<std::int64_t, 256>& hist, double divisorA, double divisorB) {
    Cdf cdf{};
    std::int64_t sum = 0;
    for (int k = 0; k < 256; ++k) {
        sum += hist[k];
        cdf[k] = double(sum) / divisorA / divisorB;
    }
    return cdf;
}

// The whole image's counts, bands of rows counted side by side.
std::array<std::int64_t, 256> histogram(const PackedDib& image, int bpp) {
    std::array<std::int64_t, 256> hist{};
    std::mutex merging;
    // A band's counters stay within 32 bits: at most 2^29 pixels per band.
    const std::int64_t rowsPerBand = std::max<std::int64_t>(1, (std::int64_t(1) << 29) / image.width());
    dibx::parallel_bands(image.height(), kBandRows, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t b = first; b < last; b += rowsPerBand) {
            BinCounts counts;
            for (std::int64_t y = b; y < std::min(last, b + rowsPerBand); ++y)
                counts.add_row(image.row(int(y)), image.width(), bpp);
            const auto part = counts.total();
            std::lock_guard lock(merging);
            for (std::size_t k = 0; k < 256; ++k)
                hist[k] += part[k];
        }
    });
    return hist;
}

// Stretch of a byte between low and high in integers; a window without width keeps the value.
std::uint8_t stretch(int v, int low, int high) {
    if (v < low)
        return 0;
    if (v > high)
        return 255;
    if (high == low)
        return std::uint8_t(v);
    return std::uint8_t(std::clamp((v - low) * 255 / (high - low), 0, 255));
}

bool equalize_global(PackedDib& image, Curve curve) {
    const int bpp = dibx::filter_bpp(image);
    if (!bpp)
        return false;
    const int w = image.width(), h = image.height();
    const Cdf cdf = cdf_of(histogram(image, bpp), h, w);
    ByteTable lut{};
    if (curve == Curve::BestFit) {
        const bool eight = bpp == 1;
        int low = 0, high = 255;
        for (int i = 0; i < 256; ++i) {
            if (eight ? cdf[i] > 0.03 : cdf[i] >= 0.03) {
                low = i;
                break;
            }
        }
        for (int l = 255; l >= 0; --l) {
            if (eight ? cdf[l] < 0.97 : cdf[l] <= 0.97) {
                high = l;
                break;
            }
        }
        // Points that meet or cross (a flat image) leave nothing to stretch: the image stays.
        if (high <= low)
            return true;
        for (int v = 0; v < 256; ++v)
            lut[v] = stretch(v, low, high);
    } else {
        for (int v = 0; v < 256; ++v)
            lut[v] = clamp_byte(curve_value(curve, cdf[v]));
    }
    const std::size_t bytes = std::size_t(w) * std::size_t(bpp);
    dibx::parallel_bands(h, kBandRows, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y)
            map_bytes(image.row(int(y)), bytes, lut);
    });
    return true;
}

struct Tile {
    int x0, x1, y0, y1; // picture columns and rows (from the top), half-open
};

// AVX2 versions: equalise local 147-167 ms against 339-465 at the baseline (bench/README.md, "Vector
// levels").
// Every channel of a row's 24-bit pixels times target / luminance, truncated into a byte, the
// target looked up by the luminance's bin. Black stays black: its 0 times the quotient is not a
// positive number. A loop of its own so that the compiler runs it across pixels.
SCOPE_VECTOR_VERSIONS_AVX2(void, scale_to_table,
                           (std::uint8_t* __restrict p, int n, const double* __restrict target),
                           (p, n, target)) {
    for (int x = 0; x < n; ++x) {
        std::uint8_t* px = p + 3 * x;
        // The products added red, green, blue: the same doubles as pixel_luminance().
        const double yv = 0.299 * px[2] + 0.587 * px[1] + 0.114 * px[0];
        const double q = target[std::min(std::max(int(yv), 0), 255)] / yv;
        for (int c = 0; c < 3; ++c) {
            const double v = px[c] * q;
            px[c] = std::uint8_t(v > 0 ? int(std::min(v, 255.0)) : 0);
        }
    }
}

// The same with the luminance stretched linearly from [low, high] to [0, 255].
SCOPE_VECTOR_VERSIONS_AVX2(void, scale_to_stretch, (std::uint8_t* __restrict p, int n, int low, int high),
                           (p, n, low, high)) {
    for (int x = 0; x < n; ++x) {
        std::uint8_t* px = p + 3 * x;
        const double yv = 0.299 * px[2] + 0.587 * px[1] + 0.114 * px[0];
        const double target = yv < low ? 0 : yv > high ? 255 : (yv - low) * 255 / (high - low);
        const double q = target / yv;
        for (int c = 0; c < 3; ++c) {
            const double v = px[c] * q;
            px[c] = std::uint8_t(v > 0 ? int(std::min(v, 255.0)) : 0);
        }
    }
}

void equalize_tile(PackedDib& image, const Tile& t, Curve curve, int bpp) {
    const int h = image.height(), n = t.x1 - t.x0;
    const auto row = [&](int y) { return image.row(h - 1 - y) + std::size_t(t.x0) * std::size_t(bpp); };
    thread_local BinCounts counts;
    counts.clear();
    for (int y = t.y0; y < t.y1; ++y)
        counts.add_row(row(y), n, bpp);
    const Cdf cdf = cdf_of(counts.total(), double(n) * double(t.y1 - t.y0), 1.0);
    std::array<double, 256> f{};
    int low = 0, high = 0;
    if (curve == Curve::BestFit) {
        for (int i = 0; i < 256; ++i) {
            if (cdf[i] > 0.03) {
                low = i;
                break;
            }
        }
        int k = 0;
        while (k < 256 && !(cdf[k] >= 0.97))
            ++k;
        high = std::max(0, k - 1);
        if (high - low <= 4)
            return;
    } else {
        for (int v = 0; v < 256; ++v)
            f[v] = curve_value(curve, cdf[v]);
    }
    if (bpp == 1) {
        ByteTable lut{};
        for (int v = 0; v < 256; ++v)
            lut[std::size_t(v)] =
                curve == Curve::BestFit ? stretch(v, low, high) : clamp_byte(f[std::size_t(v)]);
        for (int y = t.y0; y < t.y1; ++y)
            map_bytes(row(y), std::size_t(n), lut);
        return;
    }
    for (int y = t.y0; y < t.y1; ++y) {
        if (curve == Curve::BestFit)
            scale_to_stretch(row(y), n, low, high);
        else
            scale_to_table(row(y), n, f.data());
    }
}

bool equalize_local(PackedDib& image, int tile, Curve curve) {
    if (!dibx::rows_fit(image))
        return false;
    const int bpp = dibx::filter_bpp(image);
    if (!bpp || tile <= 0)
        return true;
    const int w = image.width(), h = image.height();
    const int columns = w / tile, rows = h / tile;
    if (columns == 0 || rows == 0)
        return true;
    std::vector<Tile> tiles;
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < columns; ++k)
            tiles.push_back({k * tile, k == columns - 1 ? w : (k + 1) * tile, j * tile,
                             j == rows - 1 ? h : (j + 1) * tile});
    // Tiles do not overlap, so they can be handled side by side.
    dibx::parallel_bands(std::int64_t(tiles.size()), 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t i = first; i < last; ++i)
            equalize_tile(image, tiles[std::size_t(i)], curve, bpp);
    });
    return true;
}

} // namespace

bool dib_equalize(PackedDib& image) {
    return equalize_global(image, Curve::Linear);
}
bool dib_equalize_exp(PackedDib& image) {
    return equalize_global(image, Curve::Exp);
}
bool dib_equalize_log(PackedDib& image) {
    return equalize_global(image, Curve::Log);
}
bool dib_equalize_best_fit(PackedDib& image) {
    return equalize_global(image, Curve::BestFit);
}
bool dib_equalize_local(PackedDib& image, int tile) {
    return equalize_local(image, tile, Curve::Linear);
}
bool dib_equalize_local_exp(PackedDib& image, int tile) {
    return equalize_local(image, tile, Curve::Exp);
}
bool dib_equalize_local_log(PackedDib& image, int tile) {
    return equalize_local(image, tile, Curve::Log);
}
bool dib_equalize_local_best_fit(PackedDib& image, int tile) {
    return equalize_local(image, tile, Curve::BestFit);
}
