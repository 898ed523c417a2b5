// The luminance bins are found in integers: 299 r + 587 g + 114 b is exactly 1000 times the
// luminance, and the doubles can only fall below the integer part when the luminance is a whole
// number, so those few pixels alone are binned from the doubles.

#include "processing/luminance_counts.h"

#include "processing/dib_support.h"

#include <algorithm>
#include <cstring>

namespace {

// 0.299 r, 0.587 g and 0.114 b for every level: the products looked up, the same doubles as
// multiplying.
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

// The integer bins of a row of 24-bit pixels and whether each luminance is a whole number. A loop
// of its own so that the compiler runs it across pixels in the vector units.
DIB_VECTOR_CLONES void integer_bins(const std::uint8_t* __restrict p, int w, std::uint8_t* __restrict bins,
                                    std::uint8_t* __restrict whole) {
    for (int x = 0; x < w; ++x) {
        const unsigned thousandths = 299u * p[3 * x + 2] + 587u * p[3 * x + 1] + 114u * p[3 * x];
        const unsigned bin = thousandths / 1000u;
        bins[x] = std::uint8_t(bin);
        whole[x] = bin * 1000u == thousandths;
    }
}

} // namespace

double pixel_luminance(const std::uint8_t* pixel) {
    const LuminanceTables& t = luminance_tables();
    return t.red[pixel[2]] + t.green[pixel[1]] + t.blue[pixel[0]];
}

int luminance_bin(double luminance) {
    return std::clamp(int(luminance), 0, 255);
}

void BinCounts::add_row(const std::uint8_t* row, int width, int bytesPerPixel) {
    const std::uint8_t* p = row;
    if (bytesPerPixel == 3) {
        if (bins_.size() < std::size_t(width)) {
            bins_.resize(std::size_t(width));
            whole_.resize(std::size_t(width));
        }
        integer_bins(row, width, bins_.data(), whole_.data());
        p = bins_.data();
    }
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        ++counts_[0][p[x]];
        ++counts_[1][p[x + 1]];
        ++counts_[2][p[x + 2]];
        ++counts_[3][p[x + 3]];
    }
    for (; x < width; ++x)
        ++counts_[std::size_t(x & 3)][p[x]];
    if (bytesPerPixel == 1)
        return;
    // A whole-number luminance may lie a hair lower in the doubles: move those few pixels. The flags
    // are looked at eight at a time: a flag at a time took most of the row's time.
    const std::uint8_t* const whole = whole_.data();
    for (x = 0; x < width; ++x) {
        if (x % 8 == 0 && x + 8 <= width) {
            std::uint64_t eight;
            std::memcpy(&eight, whole + x, 8);
            if (eight == 0) {
                x += 7;
                continue;
            }
        }
        if (!whole[x])
            continue;
        const int exact = luminance_bin(pixel_luminance(row + 3 * x));
        --counts_[std::size_t(x & 3)][bins_[std::size_t(x)]];
        ++counts_[std::size_t(x & 3)][std::size_t(exact)];
    }
}

std::array<std::int64_t, 256> BinCounts::total() const {
    std::array<std::int64_t, 256> hist{};
    for (const auto& c : counts_)
        for (std::size_t k = 0; k < 256; ++k)
            hist[k] += c[k];
    return hist;
}
