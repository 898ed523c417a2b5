#include "measure/objects/mean_intensity.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace {

struct LuminanceTables {
    std::array<std::uint16_t, 65536> r, g, b;
};

LuminanceTables& Tables() {
    static LuminanceTables tables;
    return tables;
}

std::once_flag g_tablesBuilt;

// Reads one pixel through the depth's rule; `row` is the pixel row counted from the top.
class GreyReader {
public:
    explicit GreyReader(const PackedDib& image)
        : image_(image), bpp_(image.bitCount()), stride_(image.stride()), t_(Tables()) {
        if (bpp_ <= 8) {
            palette_ = image.colorTable();
            paletteCount_ = image.colorCount();
        }
    }

    std::uint32_t operator()(int x, int y) const {
        const std::uint8_t* row = image_.bits() + std::size_t(image_.height() - 1 - y) * stride_;
        if (dib_is_deep_color(bpp_)) {
            const std::uint8_t* p = row + std::size_t(x) * 6;
            return t_.r[Sample16(p + 4)] + t_.g[Sample16(p + 2)] + t_.b[Sample16(p)];
        }
        if (bpp_ >= 9 && bpp_ <= 16)
            return Sample16(row + std::size_t(x) * 2);
        if (bpp_ >= 24) {
            const std::uint8_t* p = row + std::size_t(x) * std::size_t(bpp_ / 8);
            return t_.r[p[2]] + t_.g[p[1]] + t_.b[p[0]];
        }
        std::uint32_t index = 0;
        if (bpp_ == 8) {
            index = row[x];
        } else if (bpp_ == 4) {
            const std::uint8_t byte = row[x / 2];
            index = (x % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
        } else if (bpp_ == 1) {
            index = (row[x / 8] >> (7 - x % 8)) & 1;
        } else {
            return 0;
        }
        if (!palette_ || index >= paletteCount_)
            return 0;
        const RGBQUAD& c = palette_[index];
        return t_.r[c.rgbRed] + t_.g[c.rgbGreen] + t_.b[c.rgbBlue];
    }

private:
    static std::uint16_t Sample16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

    const PackedDib& image_;
    int bpp_;
    std::size_t stride_;
    const LuminanceTables& t_;
    const RGBQUAD* palette_ = nullptr;
    std::uint32_t paletteCount_ = 0;
};

bool Usable(const PackedDib& image) {
    return !image.empty() && image.width() > 0 && image.height() > 0;
}

// The box cut to the image; the region test still sees image coordinates.
template <typename Inside> bool Accumulate(const PackedDib& image, RECT box, Inside&& inside, double* mean) {
    if (!Usable(image))
        return false;
    EnsureLuminanceTables();
    const GreyReader grey(image);
    const int x0 = std::max<int>(box.left, 0);
    const int y0 = std::max<int>(box.top, 0);
    const int x1 = std::min<int>(box.right, image.width());
    const int y1 = std::min<int>(box.bottom, image.height());
    std::uint64_t sum = 0;
    std::uint64_t count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (inside(x, y)) {
                sum += grey(x, y);
                ++count;
            }
    if (count == 0)
        return false;
    *mean = double(sum) / double(count);
    return true;
}

// Sums the grey levels of runs of pixels of one row, with the depth decided once per image.
class RowSummer {
public:
    explicit RowSummer(const PackedDib& image) : image_(image), grey_(image), bpp_(image.bitCount()) {
        if (bpp_ == 8) {
            const RGBQUAD* palette = image.colorTable();
            const std::uint32_t n = image.colorCount();
            const LuminanceTables& t = Tables();
            for (std::uint32_t i = 0; i < 256; ++i)
                paletteGrey_[i] = (palette && i < n) ? t.r[palette[i].rgbRed] + t.g[palette[i].rgbGreen] +
                                                           t.b[palette[i].rgbBlue]
                                                     : 0;
        }
    }

    std::uint64_t Sum(int y, int x0, int x1) const {
        const std::uint8_t* row = image_.bits() + std::size_t(image_.height() - 1 - y) * image_.stride();
        std::uint64_t sum = 0;
        if (bpp_ == 8) {
            for (int x = x0; x < x1; ++x)
                sum += paletteGrey_[row[x]];
        } else if (bpp_ == 24 || bpp_ == 32) {
            const LuminanceTables& t = Tables();
            const int step = bpp_ / 8;
            const std::uint8_t* p = row + std::size_t(x0) * std::size_t(step);
            for (int x = x0; x < x1; ++x, p += step)
                sum += t.r[p[2]] + t.g[p[1]] + t.b[p[0]];
        } else {
            for (int x = x0; x < x1; ++x)
                sum += grey_(x, y);
        }
        return sum;
    }

private:
    const PackedDib& image_;
    GreyReader grey_;
    int bpp_;
    std::array<std::uint32_t, 256> paletteGrey_{};
};

// The winding number of a pixel changes only where an edge crosses its row, so each row of a
// polygon is a few runs. An edge that spans the row adds its sign to every pixel left of its
// crossing (x < crossing), which is the per-pixel rule of the general loop done once per edge.
struct Crossing {
    long long firstOutside; // smallest x that is not left of the crossing
    int sign;
};

// Exact for any 32-bit coordinates: the products need more than 64 bits.
using Wide = __int128;

Wide CeilDiv(Wide num, Wide den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const Wide q = num / den;
    return (num % den != 0 && num > 0) ? q + 1 : q;
}

void RowCrossings(const POINT* pts, int n, int y, std::vector<Crossing>& out) {
    out.clear();
    for (int j = 0; j < n; ++j) {
        const POINT& a = pts[j];
        const POINT& b = pts[(j + 1) % n];
        int sign = 0;
        if (a.y <= y && y < b.y)
            sign = 1;
        else if (b.y <= y && y < a.y)
            sign = -1;
        if (sign == 0)
            continue;
        // x < a.x + (b.x - a.x)(y - a.y) / (b.y - a.y), exactly in integers.
        const Wide num = Wide(Wide(b.x) - a.x) * Wide(Wide(y) - a.y);
        const Wide den = Wide(b.y) - a.y;
        const Wide at = Wide(a.x) + CeilDiv(num, den);
        // Crossings beyond any row are the same as the row's end for the runs.
        const Wide lo = -(Wide(1) << 40), hi = Wide(1) << 40;
        out.push_back({(long long)(at < lo ? lo : (at > hi ? hi : at)), sign});
    }
    std::sort(out.begin(), out.end(),
              [](const Crossing& l, const Crossing& r) { return l.firstOutside < r.firstOutside; });
}

} // namespace

void EnsureLuminanceTables() {
    std::call_once(g_tablesBuilt, [] {
        LuminanceTables& t = Tables();
        for (std::uint32_t v = 0; v < 65536; ++v) {
            t.r[v] = std::uint16_t(double(v) * 0.299);
            t.g[v] = std::uint16_t(double(v) * 0.587);
            t.b[v] = std::uint16_t(double(v) * 0.114);
        }
    });
}

std::uint32_t GreyLevelAt(const PackedDib& image, int x, int y) {
    EnsureLuminanceTables();
    return GreyReader(image)(x, y);
}

bool MeanIntensityInBox(const PackedDib& image, RECT box, const std::function<bool(int, int)>& inside,
                        double* mean) {
    return Accumulate(image, box, inside, mean);
}

bool MeanIntensityInRect(const PackedDib& image, RECT rect, double* mean) {
    const RECT box = NormalisedRect(rect);
    if (box.left >= box.right || box.top >= box.bottom)
        return false;
    if (!Usable(image))
        return false;
    EnsureLuminanceTables();
    const RowSummer rows(image);
    const int x0 = std::max<int>(box.left, 0), x1 = std::min<int>(box.right, image.width());
    const int y0 = std::max<int>(box.top, 0), y1 = std::min<int>(box.bottom, image.height());
    if (x0 >= x1 || y0 >= y1)
        return false;
    std::uint64_t sum = 0;
    for (int y = y0; y < y1; ++y)
        sum += rows.Sum(y, x0, x1);
    *mean = double(sum) / (double(x1 - x0) * double(y1 - y0));
    return true;
}

bool MeanIntensityInEllipse(const PackedDib& image, RECT rect, double* mean) {
    const RECT box = NormalisedRect(rect);
    if (box.left >= box.right || box.top >= box.bottom)
        return false;
    const double cx = (double(box.left) + box.right) / 2;
    const double cy = (double(box.top) + box.bottom) / 2;
    const double rx = (double(box.right) - box.left) / 2;
    const double ry = (double(box.bottom) - box.top) / 2;
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    return Accumulate(
        image, box,
        [&](int x, int y) { return (y - cy) * (y - cy) / ry2 + (x - cx) * (x - cx) / rx2 <= 1.0; }, mean);
}

bool MeanIntensityInPolygon(const PackedDib& image, const POINT* pts, int n, double* mean) {
    if (n < 3 || !Usable(image))
        return false;
    RECT box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 1; i < n; ++i) {
        box.left = std::min(box.left, pts[i].x);
        box.top = std::min(box.top, pts[i].y);
        box.right = std::max(box.right, pts[i].x);
        box.bottom = std::max(box.bottom, pts[i].y);
    }
    EnsureLuminanceTables();
    const RowSummer rows(image);
    const int x0 = std::max<int>(box.left, 0);
    const int y0 = std::max<int>(box.top, 0);
    const int x1 = std::min<int>(box.right, image.width());
    const int y1 = std::min<int>(box.bottom, image.height());
    std::vector<Crossing> crossings;
    std::uint64_t sum = 0;
    std::uint64_t count = 0;
    for (int y = y0; y < y1; ++y) {
        RowCrossings(pts, n, y, crossings);
        // Left of every crossing the winding number is the sum of all signs; it drops by each
        // sign as x passes that crossing.
        int winding = 0;
        for (const Crossing& c : crossings)
            winding += c.sign;
        long long runStart = x0;
        for (std::size_t i = 0; i <= crossings.size(); ++i) {
            const long long runEnd = i < crossings.size() ? crossings[i].firstOutside : (long long)x1;
            const long long a = std::max<long long>(runStart, x0);
            const long long b = std::min<long long>(runEnd, x1);
            if (winding != 0 && a < b) {
                sum += rows.Sum(y, int(a), int(b));
                count += std::uint64_t(b - a);
            }
            if (i < crossings.size()) {
                winding -= crossings[i].sign;
                runStart = std::max(runStart, runEnd);
            }
        }
    }
    if (count == 0)
        return false;
    *mean = double(sum) / double(count);
    return true;
}

bool MeanIntensityInRotatedRect(const PackedDib& image, POINT p0, POINT p1, POINT p2, double theta,
                                double* mean) {
    // The fourth corner may lie beyond the 32-bit range; the box is clamped into it.
    const long long p3x = (long long)p0.x + p2.x - p1.x, p3y = (long long)p0.y + p2.y - p1.y;
    auto fit = [](long long v) { return LONG(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); };
    RECT box{fit(std::min({(long long)p0.x, (long long)p1.x, (long long)p2.x, p3x})),
             fit(std::min({(long long)p0.y, (long long)p1.y, (long long)p2.y, p3y})),
             fit(std::max({(long long)p0.x, (long long)p1.x, (long long)p2.x, p3x})),
             fit(std::max({(long long)p0.y, (long long)p1.y, (long long)p2.y, p3y}))};
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    auto u = [&](double x, double y) { return x * cs - y * sn; };
    auto v = [&](double x, double y) { return y * cs + x * sn; };
    const double u0 = u(p0.x, p0.y), u2 = u(p2.x, p2.y);
    const double v0 = v(p0.x, p0.y), v2 = v(p2.x, p2.y);
    const double uLo = std::min(u0, u2), uHi = std::max(u0, u2);
    const double vLo = std::min(v0, v2), vHi = std::max(v0, v2);
    return Accumulate(
        image, box,
        [&](int x, int y) {
            const double a = u(x, y);
            const double b = v(x, y);
            return a > uLo && a < uHi && b > vLo && b < vHi;
        },
        mean);
}

bool MeanIntensityInFocalEllipse(const PackedDib& image, const EllipseFit& fit, double* mean) {
    const double a = fit.semiMajor;
    const RECT box{LONG(std::trunc(fit.centre.x - a)), LONG(std::trunc(fit.centre.y - a)),
                   LONG(std::trunc(fit.centre.x + a + 0.5)), LONG(std::trunc(fit.centre.y + a + 0.5))};
    const double twoA = 2 * a;
    return Accumulate(
        image, box,
        [&](int x, int y) {
            const double d1 = std::hypot(x - fit.focus1.x, y - fit.focus1.y);
            const double d2 = std::hypot(x - fit.focus2.x, y - fit.focus2.y);
            return d1 + d2 < twoA;
        },
        mean);
}

namespace {

// The columns [*x0, *x1) of a row dy2 away (squared) whose squared distance dx^2 + dy2 lies within
// r2 (below it when strict): an estimate from the square root, corrected against the exact test at
// both ends.
void DiscSpan(double cx, double dy2, double r2, bool strict, int* x0, int* x1) {
    const double half = std::sqrt(std::max(0.0, r2 - dy2));
    auto inside = [&](int x) {
        const double d2 = (x - cx) * (x - cx) + dy2;
        return strict ? d2 < r2 : d2 <= r2;
    };
    int lo = int(std::ceil(cx - half)), hi = int(std::floor(cx + half));
    while (inside(lo - 1))
        --lo;
    while (lo <= hi && !inside(lo))
        ++lo;
    while (inside(hi + 1))
        ++hi;
    while (hi >= lo && !inside(hi))
        --hi;
    *x0 = lo;
    *x1 = hi + 1;
}

} // namespace

// Each row is one run of the outer disc with the inner disc's run taken out, so the pixels are
// summed as runs, not tested one by one.
bool MeanIntensityInRing(const PackedDib& image, PointD c, double inner, double outer, double* mean) {
    if (!Usable(image) || !(outer >= 0))
        return false;
    EnsureLuminanceTables();
    const RowSummer rows(image);
    const double out2 = outer * outer, in2 = inner * inner;
    const int w = image.width(), h = image.height();
    const int y0 = std::max(0, int(std::floor(c.y - outer))),
              y1 = std::min(h - 1, int(std::floor(c.y + outer)));
    std::uint64_t sum = 0, count = 0;
    auto add = [&](int y, int a, int b) {
        a = std::max(a, 0);
        b = std::min(b, w);
        if (a < b) {
            sum += rows.Sum(y, a, b);
            count += std::uint64_t(b - a);
        }
    };
    for (int y = y0; y <= y1; ++y) {
        const double dy2 = (y - c.y) * (y - c.y);
        if (dy2 > out2)
            continue;
        int a = 0, b = 0;
        DiscSpan(c.x, dy2, out2, false, &a, &b);
        // Pixels strictly inside the inner circle are left out (d^2 < inner^2).
        int ia = 0, ib = 0;
        if (inner > 0 && dy2 < in2)
            DiscSpan(c.x, dy2, in2, true, &ia, &ib);
        if (ia < ib) {
            add(y, a, ia);
            add(y, ib, b);
        } else {
            add(y, a, b);
        }
    }
    if (count == 0)
        return false;
    *mean = double(sum) / double(count);
    return true;
}
