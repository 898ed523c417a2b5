#include "platform/vector_versions.h"
#include "processing/convolve_short.h"
#include "processing/convolve_smoothing.h"
#include "processing/filter_support.h"
#include "processing/kernel.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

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

// AVX2 versions: the compiler's 8- and 16-lane forms of these loops; not reached by a benchmark row
// at AVX2 (the lopass rows take the smoothing sweep), kept as the earlier clones were.
SCOPE_VECTOR_VERSIONS_AVX2(void, accumulate,
                           (std::int32_t* __restrict a, const std::uint8_t* __restrict s, std::int32_t w,
                            std::size_t n),
                           (a, s, w, n)) {
    for (std::size_t i = 0; i < n; ++i)
        a[i] += w * std::int32_t(s[i]);
}

// The same sums in 16 bits, for kernels whose sums can never leave them: twice the lanes.
SCOPE_VECTOR_VERSIONS_AVX2(void, accumulate16,
                           (std::int16_t* __restrict a, const std::uint8_t* __restrict s, std::int16_t w,
                            std::size_t n),
                           (a, s, w, n)) {
    for (std::size_t i = 0; i < n; ++i)
        a[i] = std::int16_t(a[i] + w * std::int16_t(s[i]));
}

SCOPE_VECTOR_VERSIONS_AVX2(void, widen,
                           (const std::int16_t* __restrict a, std::int32_t* __restrict out, std::size_t n),
                           (a, out, n)) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = a[i];
}

// Integer quotients truncated towards zero for a positive divisor: a single-precision estimate
// corrected by the remainder. Exact while the sums stay below 2^22 in magnitude.
SCOPE_VECTOR_VERSIONS_AVX2(void, divide_small,
                           (std::int32_t* __restrict a, std::int32_t divisor, std::size_t n),
                           (a, divisor, n)) {
    const float inverse = 1.0f / float(divisor);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t s = a[i];
        std::int32_t q = std::int32_t(float(s) * inverse);
        const std::int32_t r = s - q * divisor;
        q += (s >= 0) ? (r >= divisor) - (r < 0) : (r > 0) - (r <= -divisor);
        a[i] = q;
    }
}

// Exact for any int32 sums: a double quotient of two int32 values truncates to the integer quotient.
void divide_large(std::int32_t* a, std::int32_t divisor, std::size_t n) {
    const double d = double(divisor);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = std::int32_t(double(a[i]) / d);
}

SCOPE_VECTOR_VERSIONS_AVX2(void, blend_and_store,
                           (const std::int32_t* __restrict a, const std::uint8_t* __restrict own,
                            std::uint8_t* __restrict out, int strength, std::int32_t bias, std::size_t n),
                           (a, own, out, strength, bias, n)) {
    if (strength == 10) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = std::uint8_t(std::clamp(a[i] + bias, 0, 255));
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t o = own[i];
        const auto v = std::int32_t(o + std::int64_t(strength) * (a[i] - o) / 10);
        out[i] = std::uint8_t(std::clamp(v + bias, 0, 255));
    }
}

// One output row of a pass: the interior bytes of row y into `out`.
void convolve_row(const dibx::OriginalRows& rows, std::uint8_t* out, std::int64_t y, int bpp,
                  const Interior& in, const std::vector<PreparedTap>& taps, std::int32_t weightSum,
                  bool smallSums, bool shortSums, int strength, std::int32_t bias) {
    const std::size_t begin = std::size_t(in.x0) * std::size_t(bpp);
    const std::size_t count = std::size_t(in.x1 - in.x0 + 1) * std::size_t(bpp);
    thread_local std::vector<std::int32_t> acc;
    thread_local std::vector<std::int16_t> acc16;
    const std::int32_t divisor = weightSum < 0 ? -weightSum : weightSum;
    if (shortSums && strength == 10) {
        thread_local std::vector<const std::uint8_t*> sources;
        thread_local std::vector<std::int16_t> weights;
        sources.clear(), weights.clear();
        for (const PreparedTap& t : taps) {
            sources.push_back(rows.row(y + t.rowOffset) + begin + t.byteOffset);
            weights.push_back(std::int16_t(t.weight));
        }
        const dibx::ShortSumOptions options{divisor, weightSum < 0, bias};
        dibx::convolve_short_span(sources.data(), weights.data(), taps.size(), options, out + begin, count);
        return;
    }
    if (shortSums) {
        acc16.assign(count, 0);
        acc.resize(count);
        for (const PreparedTap& t : taps)
            accumulate16(acc16.data(), rows.row(y + t.rowOffset) + begin + t.byteOffset,
                         std::int16_t(t.weight), count);
        widen(acc16.data(), acc.data(), count);
    } else {
        acc.assign(count, 0);
        for (const PreparedTap& t : taps)
            accumulate(acc.data(), rows.row(y + t.rowOffset) + begin + t.byteOffset, t.weight, count);
    }
    if (divisor > 1) {
        if (smallSums)
            divide_small(acc.data(), divisor, count);
        else
            divide_large(acc.data(), divisor, count);
    }
    if (weightSum < 0)
        for (std::int32_t& v : acc)
            v = -v;
    blend_and_store(acc.data(), rows.row(y) + begin, out + begin, strength, bias, count);
}

// Smoothing kernels at full strength take the column-sum sweep, when the processor has it.
std::optional<dibx::SmoothingConvolution> smoothing_for(const std::vector<PreparedTap>& taps, int strength,
                                                        std::int32_t bias) {
    if (strength != 10)
        return std::nullopt;
    std::vector<dibx::SmoothingTap> smoothingTaps;
    for (const PreparedTap& t : taps)
        smoothingTaps.push_back({t.rowOffset, t.byteOffset, t.weight});
    return dibx::SmoothingConvolution::Prepare(smoothingTaps, bias);
}

void smoothing_row(const dibx::SmoothingConvolution& smoothing, const dibx::OriginalRows& rows,
                   std::uint8_t* out, std::int64_t y, int bpp, const Interior& in) {
    const std::size_t begin = std::size_t(in.x0) * std::size_t(bpp);
    const std::size_t count = std::size_t(in.x1 - in.x0 + 1) * std::size_t(bpp);
    thread_local std::vector<const std::uint8_t*> sources;
    sources.clear();
    for (std::int64_t offset : smoothing.rowOffsets())
        sources.push_back(rows.row(y + offset));
    smoothing.Row(sources.data(), begin, out + begin, count);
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
    if (absSum * 255 > (std::int64_t(1) << 27) || std::llabs(kernel.bias) > (1 << 24) || strength < 0 ||
        strength > 10)
        return false;
    if (passes <= 0)
        return true;
    const bool smallSums = absSum * 255 < (std::int64_t(1) << 22);
    const bool shortSums = absSum * 255 <= 32767;
    const Interior in = interior_of(kernel, image.width(), image.height());
    if (in.empty())
        return true; // a kernel larger than the picture computes nothing
    // Filtered in place row by row; the band outside the interior is never written, so it keeps
    // the input pixels.
    int lo = 0, hi = 0;
    for (const PreparedTap& t : taps)
        lo = std::min<int>(lo, int(t.rowOffset)), hi = std::max<int>(hi, int(t.rowOffset));
    const std::size_t from = std::size_t(in.x0) * std::size_t(bpp),
                      to = std::size_t(in.x1 + 1) * std::size_t(bpp);
    const std::optional<dibx::SmoothingConvolution> smoothing = smoothing_for(taps, strength, kernel.bias);
    for (int pass = 0; pass < passes; ++pass) {
        dibx::filter_rows_in_place(image.bits(), stride, image.height(), in.y0, in.y1 + 1, lo, hi, from, to,
                                   [&](std::int64_t y, const dibx::OriginalRows& rows, std::uint8_t* out) {
                                       if (smoothing)
                                           return smoothing_row(*smoothing, rows, out, y, bpp, in);
                                       convolve_row(rows, out, y, bpp, in, taps, std::int32_t(weightSum),
                                                    smallSums, shortSums, strength, kernel.bias);
                                   });
    }
    return true;
}
