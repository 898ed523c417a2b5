#include "processing/filter_support.h"
#include "processing/kernel.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct PreparedTap {
    std::ptrdiff_t rowOffset;  // stored rows (upwards positive)
    std::ptrdiff_t byteOffset; // bytes along the row
    std::int32_t weight;
};

struct Interior {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1; // inclusive pixel ranges
    bool empty() const { return x1 < x0 || y1 < y0; }
};

Interior interior_of(const KERNAL& k, int width, int height) {
    Interior in;
    in.x0 = k.anchorX;
    in.x1 = width - k.cols + k.anchorX;
    in.y0 = k.rows - 1 - k.anchorY;
    in.y1 = height - 1 - k.anchorY;
    return in;
}

// One pass from `src` into `dst` over the interior rows [first, last).
void convolve_rows(const std::uint8_t* src, std::uint8_t* dst, std::size_t stride, int bpp, const Interior& in,
                   const std::vector<PreparedTap>& taps, std::int32_t weightSum, int strength, std::int32_t bias,
                   std::int64_t first, std::int64_t last) {
    const std::size_t begin = std::size_t(in.x0) * std::size_t(bpp);
    const std::size_t count = std::size_t(in.x1 - in.x0 + 1) * std::size_t(bpp);
    std::vector<std::int32_t> acc(count);
    for (std::int64_t y = first; y < last; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        std::int32_t* __restrict a = acc.data();
        for (const PreparedTap& t : taps) {
            const std::uint8_t* __restrict s = src + std::size_t(y + t.rowOffset) * stride + begin + t.byteOffset;
            const std::int32_t w = t.weight;
            for (std::size_t i = 0; i < count; ++i)
                a[i] += w * std::int32_t(s[i]);
        }
        const std::uint8_t* __restrict own = src + std::size_t(y) * stride + begin;
        std::uint8_t* __restrict out = dst + std::size_t(y) * stride + begin;
        if (weightSum > 1 || weightSum < 0) {
            // Exact: a double quotient of two int32 values truncates to the integer quotient.
            const double ws = double(weightSum);
            for (std::size_t i = 0; i < count; ++i)
                a[i] = std::int32_t(double(a[i]) / ws);
        }
        if (strength != 10) {
            for (std::size_t i = 0; i < count; ++i) {
                const std::int32_t o = own[i];
                a[i] = std::int32_t(o + std::int64_t(strength) * (a[i] - o) / 10);
            }
        }
        for (std::size_t i = 0; i < count; ++i)
            out[i] = std::uint8_t(std::clamp(a[i] + bias, 0, 255));
    }
}

} // namespace

bool dib_convolve(PackedDib& image, const KERNAL& kernel, int passes, int strength) {
    const int bpp = dibx::filter_bpp(image);
    if (!bpp || !kernel.isConsistent())
        return false;
    // Every sum, with the bias and the strength, must stay far inside 32 bits.
    std::int64_t absSum = 0, weightSum = 0;
    std::vector<PreparedTap> taps;
    const std::size_t stride = image.stride();
    for (std::size_t i = 0; i < kernel.taps.size(); ++i) {
        const std::int32_t w = kernel.weights[i] == 0 ? 1 : kernel.weights[i];
        absSum += std::llabs(w);
        weightSum += w;
        taps.push_back({kernel.taps[i].y, std::ptrdiff_t(kernel.taps[i].x) * bpp, w});
    }
    if (absSum * 255 > (std::int64_t(1) << 27) || std::llabs(kernel.bias) > (1 << 24) || strength < 0 || strength > 10)
        return false;
    if (passes <= 0)
        return true;
    const Interior in = interior_of(kernel, image.width(), image.height());
    if (in.empty())
        return true; // a kernel larger than the picture computes nothing
    std::vector<std::uint8_t> a = dibx::copy_pixels(image);
    std::vector<std::uint8_t> b = a;
    if (a.empty() || b.size() != a.size())
        return false;
    for (int pass = 0; pass < passes; ++pass) {
        dibx::parallel_for(in.y1 - in.y0 + 1, [&](std::int64_t first, std::int64_t last) {
            convolve_rows(a.data(), b.data(), stride, bpp, in, taps, std::int32_t(weightSum), strength, kernel.bias,
                          first + in.y0, last + in.y0);
        });
        std::swap(a, b);
        // The band outside the interior keeps the input pixels (both buffers hold them).
    }
    std::memcpy(image.bits(), a.data(), a.size());
    return true;
}
