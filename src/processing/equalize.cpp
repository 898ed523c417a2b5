#include "processing/byte_lookup.h"
#include "processing/dib_support.h"
#include "processing/filter_support.h"
#include "processing/filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

enum class Curve { Linear, Exp, Log, BestFit };

using Cdf = std::array<double, 256>;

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

// 0.299 r, 0.587 g and 0.114 b for every level: the luminance's products looked up, the same
// doubles as multiplying.
struct LuminanceTables {
    std::array<double, 256> red, green, blue;
};

const LuminanceTables& luminance_tables() {
    static const LuminanceTables tables = [] {
        LuminanceTables t{};
        for (int v = 0; v < 256; ++v) {
            t.red[std::size_t(v)] = 0.299 * v;
            t.green[std::size_t(v)] = 0.587 * v;
            t.blue[std::size_t(v)] = 0.114 * v;
        }
        return t;
    }();
    return tables;
}

double luminance(const std::uint8_t* p, const LuminanceTables& t = luminance_tables()) {
    return t.red[p[2]] + t.green[p[1]] + t.blue[p[0]];
}
int luminance_bin(double y) {
    return std::clamp(int(y), 0, 255);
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

// The bins of luminance_bin(luminance(p)) for a row of 24-bit pixels, in integers: 299 r + 587 g +
// 114 b is exactly 1000 times the luminance, and the doubles can only fall below the integer part
// when the luminance is a whole number, so those are marked for the doubles to decide. A loop of its
// own so that the compiler runs it across pixels in the vector units.
DIB_VECTOR_CLONES void integer_bins(const std::uint8_t* __restrict p, int w, std::uint8_t* __restrict bins,
                                    std::uint8_t* __restrict whole) {
    for (int x = 0; x < w; ++x) {
        const unsigned thousandths = 299u * p[3 * x + 2] + 587u * p[3 * x + 1] + 114u * p[3 * x];
        const unsigned bin = thousandths / 1000u;
        bins[x] = std::uint8_t(bin);
        whole[x] = bin * 1000u == thousandths;
    }
}

// Counts of the bytes (8-bit) or luminance bins (24-bit) of rows [first, last). Four counters per
// bin, used in turn, so that runs of equal values do not wait on one counter.
std::array<std::int64_t, 256> count_rows(const PackedDib& image, int bpp, std::int64_t first,
                                         std::int64_t last) {
    std::array<std::array<std::int32_t, 256>, 4> counts{};
    const int w = image.width();
    const LuminanceTables& t = luminance_tables();
    std::vector<std::uint8_t> bins(bpp == 3 ? std::size_t(w) : 0), whole(bins.size());
    for (std::int64_t y = first; y < last; ++y) {
        const std::uint8_t* p = image.row(int(y));
        if (bpp == 3) {
            integer_bins(p, w, bins.data(), whole.data());
            p = bins.data();
        }
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            ++counts[0][p[x]];
            ++counts[1][p[x + 1]];
            ++counts[2][p[x + 2]];
            ++counts[3][p[x + 3]];
        }
        for (; x < w; ++x)
            ++counts[std::size_t(x & 3)][p[x]];
        if (bpp == 1)
            continue;
        // A whole-number luminance may lie a hair lower in the doubles: move those few pixels.
        const std::uint8_t* row = image.row(int(y));
        for (x = 0; x < w; ++x) {
            if (!whole[std::size_t(x)])
                continue;
            const int exact = luminance_bin(luminance(row + 3 * x, t));
            --counts[std::size_t(x & 3)][bins[std::size_t(x)]];
            ++counts[std::size_t(x & 3)][std::size_t(exact)];
        }
    }
    std::array<std::int64_t, 256> hist{};
    for (const auto& c : counts)
        for (std::size_t k = 0; k < 256; ++k)
            hist[k] += c[k];
    return hist;
}

// The whole image's counts, bands of rows counted side by side.
std::array<std::int64_t, 256> histogram(const PackedDib& image, int bpp) {
    std::array<std::int64_t, 256> hist{};
    std::mutex merging;
    // A band's counters stay within 32 bits: at most 2^29 pixels per band.
    const std::int64_t rowsPerBand = std::max<std::int64_t>(1, (std::int64_t(1) << 29) / image.width());
    dibx::parallel_for(image.height(), [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t b = first; b < last; b += rowsPerBand) {
            const auto part = count_rows(image, bpp, b, std::min(last, b + rowsPerBand));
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
    dibx::parallel_for(h, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y)
            map_bytes(image.row(int(y)), bytes, lut);
    });
    return true;
}

struct Tile {
    int x0, x1, y0, y1; // picture columns and rows (from the top), half-open
};

void equalize_tile(PackedDib& image, const Tile& t, Curve curve, int bpp) {
    const int h = image.height();
    std::array<std::int64_t, 256> hist{};
    const auto row = [&](int y) { return image.row(h - 1 - y); };
    thread_local std::vector<double> lum;
    lum.clear();
    if (bpp == 3)
        lum.resize(std::size_t(t.x1 - t.x0) * std::size_t(t.y1 - t.y0));
    const LuminanceTables& tables = luminance_tables();
    std::size_t at = 0;
    for (int y = t.y0; y < t.y1; ++y) {
        const std::uint8_t* p = row(y);
        if (bpp == 1) {
            for (int x = t.x0; x < t.x1; ++x)
                ++hist[p[x]];
            continue;
        }
        for (int x = t.x0; x < t.x1; ++x, ++at) {
            const double yv = luminance(p + 3 * x, tables);
            lum[at] = yv;
            ++hist[std::size_t(luminance_bin(yv))];
        }
    }
    const Cdf cdf = cdf_of(hist, double(t.x1 - t.x0) * double(t.y1 - t.y0), 1.0);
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
    std::size_t li = 0;
    for (int y = t.y0; y < t.y1; ++y) {
        std::uint8_t* p = row(y);
        for (int x = t.x0; x < t.x1; ++x) {
            if (bpp == 1) {
                p[x] = curve == Curve::BestFit ? stretch(p[x], low, high) : clamp_byte(f[p[x]]);
                continue;
            }
            const double yv = lum[li++];
            if (yv <= 0)
                continue; // black stays black
            double target;
            if (curve == Curve::BestFit)
                target = yv < low ? 0 : yv > high ? 255 : (yv - low) * 255 / (high - low);
            else
                target = f[std::size_t(luminance_bin(yv))];
            const double q = target / yv;
            std::uint8_t* px = p + 3 * x;
            for (int c = 0; c < 3; ++c)
                px[c] = clamp_byte(px[c] * q);
        }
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
    dibx::parallel_for(
        std::int64_t(tiles.size()),
        [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t i = first; i < last; ++i)
                equalize_tile(image, tiles[std::size_t(i)], curve, bpp);
        },
        1);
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
