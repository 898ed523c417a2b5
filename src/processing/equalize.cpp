#include "processing/filter_support.h"
#include "processing/filters.h"

#include <algorithm>
#include <array>
#include <cmath>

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

double luminance(const std::uint8_t* p) {
    return 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0];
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
    std::array<std::int64_t, 256> hist{};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = image.row(y);
        if (bpp == 1) {
            for (int x = 0; x < w; ++x)
                ++hist[p[x]];
        } else {
            for (int x = 0; x < w; ++x, p += 3)
                ++hist[std::size_t(luminance_bin(luminance(p)))];
        }
    }
    const Cdf cdf = cdf_of(hist, h, w);
    std::array<std::uint8_t, 256> lut{};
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
        for (std::int64_t y = first; y < last; ++y) {
            std::uint8_t* p = image.row(int(y));
            for (std::size_t i = 0; i < bytes; ++i)
                p[i] = lut[p[i]];
        }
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
    std::vector<double> lum;
    if (bpp == 3)
        lum.reserve(std::size_t(t.x1 - t.x0) * std::size_t(t.y1 - t.y0));
    for (int y = t.y0; y < t.y1; ++y) {
        const std::uint8_t* p = row(y);
        for (int x = t.x0; x < t.x1; ++x) {
            if (bpp == 1) {
                ++hist[p[x]];
            } else {
                const double yv = luminance(p + 3 * x);
                lum.push_back(yv);
                ++hist[std::size_t(luminance_bin(yv))];
            }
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
