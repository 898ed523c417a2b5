#include "composite/edf_affine_warp.h"

#include "composite/edf_warp_eight.h"
#include "composite/edf_warp_grid.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kFractionBits = kEdfGridFractionBits;
constexpr int kFractions = kEdfGridFractions;
constexpr int kMapBits = kEdfGridMapBits;
constexpr int kCoefficientBits = 15; // the bicubic weights' fixed point
constexpr int kCoefficientScale = 1 << kCoefficientBits;

using RowCoordinates = EdfGridSteps;
using RowStart = EdfGridRowStart;

RowStart StartOf(const cv::Matx23d& map, int row) {
    return EdfGridStartOf(map, row, kEdfGridInterpolatedRounding);
}

int WholePixel(int fixed) {
    return EdfGridWholePixel(fixed >> kFractionBits);
}

int Clip(int v, int size) {
    return std::clamp(v, 0, size - 1);
}

// --- bilinear, float ---

// The weight of the pixel pair along one axis at a fraction of 1/32: 1 - f and f, exact in floats,
// as are the products of two of them (the tabulated weights of the reference warp).
struct LinearPair {
    float near, far;
};

LinearPair LinearWeights(int fraction) {
    const float f = float(fraction) * (1.f / kFractions);
    return {1.f - f, f};
}

// --- bicubic, bytes ---

void CubicCoefficients(float x, float c[4]) {
    constexpr float A = -0.75f;
    c[0] = ((A * (x + 1) - 5 * A) * (x + 1) + 8 * A) * (x + 1) - 4 * A;
    c[1] = ((A + 2) * x - (A + 3)) * x * x + 1;
    c[2] = ((A + 2) * (1 - x) - (A + 3)) * (1 - x) * (1 - x) + 1;
    c[3] = 1.f - c[0] - c[1] - c[2];
}

// 16 weights per (row fraction, column fraction), rounded to 1/32768 and made to sum to one
// exactly: the rounding's remainder goes onto the largest (or smallest) of the four weights of
// the last two taps each way.
struct BicubicWeights {
    std::array<std::array<std::int16_t, 16>, kFractions * kFractions> w;

    BicubicWeights() {
        float t[kFractions][4];
        for (int i = 0; i < kFractions; ++i)
            CubicCoefficients(float(i) * (1.f / kFractions), t[i]);
        for (int i = 0; i < kFractions; ++i)
            for (int j = 0; j < kFractions; ++j) {
                std::array<std::int16_t, 16>& k = w[std::size_t(i * kFractions + j)];
                int sum = 0;
                for (int k1 = 0; k1 < 4; ++k1)
                    for (int k2 = 0; k2 < 4; ++k2) {
                        const float v = t[i][k1] * t[j][k2];
                        const long r = std::lrint(v * float(kCoefficientScale));
                        k[std::size_t(k1 * 4 + k2)] = std::int16_t(std::clamp(r, -32768L, 32767L));
                        sum += k[std::size_t(k1 * 4 + k2)];
                    }
                if (sum == kCoefficientScale)
                    continue;
                int low = 2 * 4 + 2, high = low;
                for (int k1 = 2; k1 < 4; ++k1)
                    for (int k2 = 2; k2 < 4; ++k2) {
                        const int at = k1 * 4 + k2;
                        if (k[std::size_t(at)] < k[std::size_t(low)])
                            low = at;
                        else if (k[std::size_t(at)] > k[std::size_t(high)])
                            high = at;
                    }
                const int diff = sum - kCoefficientScale;
                if (diff < 0)
                    k[std::size_t(high)] = std::int16_t(k[std::size_t(high)] - diff);
                else
                    k[std::size_t(low)] = std::int16_t(k[std::size_t(low)] - diff);
            }
    }
};

const BicubicWeights& Bicubic() {
    static const BicubicWeights weights;
    return weights;
}

std::int32_t Load32(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Four pixels of three channels as four of four: each read with the byte after it, which lands
// in the unused fourth channel (the picture must hold one byte past the fourth pixel).
inline __m128i SpreadThreeChannelPixels(const std::uint8_t* p) {
    return _mm_set_epi32(Load32(p + 9), Load32(p + 6), Load32(p + 3), Load32(p));
}

inline __m128i LoadPixels(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One row of four taps: four pixels of four channels (the fourth unused for three-channel
// pixels); the four channels' weighted sums added to `sums`.
inline __m128i AddRowTaps(__m128i sums, __m128i v, const std::int16_t* w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_unpacklo_epi8(v, zero);  // pixels 0 and 1, 16-bit
    const __m128i second = _mm_unpackhi_epi8(v, zero); // pixels 2 and 3
    // Channel by channel, pixel 0 beside pixel 1: one multiply-add gives w0 p0 + w1 p1.
    const __m128i a = _mm_unpacklo_epi16(first, _mm_srli_si128(first, 8));
    const __m128i b = _mm_unpacklo_epi16(second, _mm_srli_si128(second, 8));
    // The row's weights w0 w1 and w2 w3 as pairs in every lane.
    const __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w));
    const __m128i wa = _mm_shuffle_epi32(weights, 0x00);
    const __m128i wb = _mm_shuffle_epi32(weights, 0x55);
    return _mm_add_epi32(sums, _mm_add_epi32(_mm_madd_epi16(a, wa), _mm_madd_epi16(b, wb)));
}

// The four channels' sums to bytes: rounded off the fixed point and saturated.
inline std::uint32_t PackSums(__m128i sums) {
    const __m128i rounded =
        _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(1 << (kCoefficientBits - 1))), kCoefficientBits);
    const __m128i words = _mm_packs_epi32(rounded, rounded);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

template <int Channels>
void BicubicRows(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& map, int firstRow, int endRow) {
    const BicubicWeights& weights = Bicubic();
    const RowCoordinates steps(map, target.cols);
    const int width = source.cols, height = source.rows;
    const std::size_t stride = source.step;
    const std::uint8_t* s0 = source.data;
    // Whole rows of four source pixels are read straight from the picture where all four lie in
    // it; three-channel pixels read one byte past the fourth, so one more must lie in the row.
    const int lastFastColumn = width - (Channels == 4 ? 3 : 4);
    for (int y = firstRow; y < endRow; ++y) {
        const RowStart start = StartOf(map, y);
        std::uint8_t* out = target.ptr<std::uint8_t>(y);
        for (int x = 0; x < target.cols; ++x, out += Channels) {
            const int fx = (start.x + steps.x[std::size_t(x)]) >> (kMapBits - kFractionBits);
            const int fy = (start.y + steps.y[std::size_t(x)]) >> (kMapBits - kFractionBits);
            const int sx = WholePixel(fx) - 1, sy = WholePixel(fy) - 1;
            const std::int16_t* w =
                weights.w[std::size_t((fy & (kFractions - 1)) * kFractions + (fx & (kFractions - 1)))].data();
            __m128i sums = _mm_setzero_si128();
            if (unsigned(sx) < unsigned(std::max(lastFastColumn, 0)) &&
                unsigned(sy) < unsigned(std::max(height - 3, 0))) {
                const std::uint8_t* p = s0 + std::size_t(sy) * stride + std::size_t(sx) * Channels;
                for (int r = 0; r < 4; ++r, p += stride) {
                    if constexpr (Channels == 4) {
                        sums = AddRowTaps(sums, LoadPixels(p), w + 4 * r);
                    } else {
                        sums = AddRowTaps(sums, SpreadThreeChannelPixels(p), w + 4 * r);
                    }
                }
            } else {
                int columns[4];
                for (int k = 0; k < 4; ++k)
                    columns[k] = Clip(sx + k, width);
                for (int r = 0; r < 4; ++r) {
                    const std::uint8_t* line = s0 + std::size_t(Clip(sy + r, height)) * stride;
                    alignas(16) std::uint8_t row[16] = {};
                    for (int k = 0; k < 4; ++k)
                        std::memcpy(row + 4 * k, line + std::size_t(columns[k]) * Channels, Channels);
                    sums = AddRowTaps(sums, LoadPixels(row), w + 4 * r);
                }
            }
            const std::uint32_t packed = PackSums(sums);
            std::memcpy(out, &packed, Channels);
        }
    }
}

// Eight pixels of a row at once where their sources allow (edf_warp_eight.h); false, and nothing
// written, where they do not.
[[gnu::target("avx2")]] bool BilinearEightNear(const float* s0, std::size_t stride, int width, int height,
                                               const int* stepX, const int* stepY, RowStart start,
                                               float* out) {
    EdfEightNear taps;
    if (!EdfFindEightNear(width, height, stride, stepX, stepY, start, taps))
        return false;
    _mm256_storeu_ps(out, EdfBilinearEight(s0, stride, taps));
    return true;
}

struct FloatPicture {
    const float* pixels;
    std::size_t stride; // floats
    int width, height;
};

// One target pixel from its fixed-point source coordinates (1/1024 pixel).
float BilinearPixel(const FloatPicture& picture, int fixedX, int fixedY) {
    const int fx = fixedX >> (kMapBits - kFractionBits), fy = fixedY >> (kMapBits - kFractionBits);
    const int sx = WholePixel(fx), sy = WholePixel(fy);
    const LinearPair tx = LinearWeights(fx & (kFractions - 1)), ty = LinearWeights(fy & (kFractions - 1));
    const int width = picture.width, height = picture.height;
    const std::size_t stride = picture.stride;
    float v0, v1, v2, v3;
    if (unsigned(sx) < unsigned(width - 1) && unsigned(sy) < unsigned(height - 1)) {
        const float* p = picture.pixels + std::size_t(sy) * stride + std::size_t(sx);
        v0 = p[0];
        v1 = p[1];
        v2 = p[stride];
        v3 = p[stride + 1];
    } else {
        const float* r0 = picture.pixels + std::size_t(Clip(sy, height)) * stride;
        const float* r1 = picture.pixels + std::size_t(Clip(sy + 1, height)) * stride;
        const int x0 = Clip(sx, width), x1 = Clip(sx + 1, width);
        v0 = r0[x0];
        v1 = r0[x1];
        v2 = r1[x0];
        v3 = r1[x1];
    }
    // The sum in this order, each product rounded: the same float as the reference warp.
    return v0 * (ty.near * tx.near) + v1 * (ty.near * tx.far) + v2 * (ty.far * tx.near) +
           v3 * (ty.far * tx.far);
}

} // namespace

void EdfWarpGreyBilinear(const cv::Mat& source, cv::Mat& target, cv::Size size, const cv::Matx23d& map) {
    EdfWarpGreyBilinear(source, target, cv::Rect(cv::Point(), size), map);
}

void EdfWarpGreyBilinear(const cv::Mat& source, cv::Mat& target, const cv::Rect& area,
                         const cv::Matx23d& map) {
    CV_Assert(source.type() == CV_32F && !source.empty() && area.x >= 0 && area.y >= 0);
    target.create(area.size(), CV_32F);
    // The coordinates of the whole picture's columns, of which the area's are a run: each pixel
    // comes out as it would in the whole picture's warp.
    const RowCoordinates steps(map, area.x + area.width);
    const int* stepX = &steps.x[std::size_t(area.x)];
    const int* stepY = &steps.y[std::size_t(area.x)];
    const FloatPicture picture{source.ptr<float>(), source.step / sizeof(float), source.cols, source.rows};
    const bool eightAtOnce = EdfHaveAvx2();
    for (int y = 0; y < area.height; ++y) {
        const RowStart start = StartOf(map, area.y + y);
        float* out = target.ptr<float>(y);
        // Blocks of eight pixels, each at once where its sources allow, else one at a time.
        for (int x = 0; x < area.width;) {
            if (eightAtOnce && x + 8 <= area.width &&
                BilinearEightNear(picture.pixels, picture.stride, picture.width, picture.height, stepX + x,
                                  stepY + x, start, out + x)) {
                x += 8;
                continue;
            }
            for (const int end = std::min(x + 8, area.width); x < end; ++x)
                out[x] = BilinearPixel(picture, start.x + stepX[x], start.y + stepY[x]);
        }
    }
}

void EdfWarpBytesBicubic(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& map, int firstRow,
                         int endRow) {
    CV_Assert((source.type() == CV_8UC3 || source.type() == CV_8UC4) && target.type() == source.type() &&
              !source.empty());
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, target.rows);
    if (source.type() == CV_8UC4)
        BicubicRows<4>(source, target, map, firstRow, endRow);
    else
        BicubicRows<3>(source, target, map, firstRow, endRow);
}
