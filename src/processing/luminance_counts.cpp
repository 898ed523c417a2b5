// The luminance bins are found in integers: 299 r + 587 g + 114 b is exactly 1000 times the
// luminance, and the doubles can only fall below the integer part when the luminance is a whole
// number, so those few pixels alone are binned from the doubles.

#include "processing/luminance_counts.h"

#include "platform/vector_level.h"
#include "processing/dib_support.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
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
// of its own so that the compiler runs it across pixels in the vector units; processors with AVX2
// run integer_bins_avx2 instead.
void integer_bins(const std::uint8_t* __restrict p, int w, std::uint8_t* __restrict bins,
                  std::uint8_t* __restrict whole) {
    for (int x = 0; x < w; ++x) {
        const unsigned thousandths = 299u * p[3 * x + 2] + 587u * p[3 * x + 1] + 114u * p[3 * x];
        const unsigned bin = thousandths / 1000u;
        bins[x] = std::uint8_t(bin);
        whole[x] = bin * 1000u == thousandths;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Where byte k of 48 (three 16-byte vectors of 16 pixels) goes when channel `channel` of the pixels
// is taken out of vector `part`: its place in that vector, or 0x80 (a zero) for bytes of the others.
constexpr std::array<std::uint8_t, 16> channel_shuffle(int channel, int part) {
    std::array<std::uint8_t, 16> index{};
    for (int i = 0; i < 16; ++i) {
        const int at = 3 * i + channel;
        index[std::size_t(i)] = std::uint8_t(at / 16 == part ? at % 16 : 0x80);
    }
    return index;
}

__attribute__((target("avx2"))) inline __m128i shuffled(__m128i v,
                                                        const std::array<std::uint8_t, 16>& index) {
    return _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(index.data())));
}

__attribute__((target("avx2"))) inline __m128i channel_of(__m128i a, __m128i b, __m128i c, int channel) {
    static constexpr std::array<std::array<std::uint8_t, 16>, 9> kIndex{
        channel_shuffle(0, 0), channel_shuffle(0, 1), channel_shuffle(0, 2),
        channel_shuffle(1, 0), channel_shuffle(1, 1), channel_shuffle(1, 2),
        channel_shuffle(2, 0), channel_shuffle(2, 1), channel_shuffle(2, 2)};
    const std::size_t k = std::size_t(3 * channel);
    return _mm_or_si128(_mm_or_si128(shuffled(a, kIndex[k]), shuffled(b, kIndex[k + 1])),
                        shuffled(c, kIndex[k + 2]));
}

// Sixteen 32-bit lanes (pixels 0-3 and 8-11, then 4-7 and 12-15) as bytes in pixel order: the packs
// leave pixels 0-7 in the first half and 8-15 in the second, each twice; the first of each is kept.
// The values are bytes already, so the packs change none.
__attribute__((target("avx2"))) inline __m128i to_bytes(__m256i lowLanes, __m256i highLanes) {
    const __m256i words = _mm256_packus_epi32(lowLanes, highLanes);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08));
}

// The same sixteen pixels a step: the channels taken apart by byte shuffles, 299 r + 587 g and
// 114 b summed in 32-bit lanes by multiply-adds of 16-bit pairs, and the quotient by 1000 found in
// floats: every sum is below 2^24, and 0.001f lies just above a thousandth, so that truncating the
// product gives the quotient for every sum up to 255000 (each was checked). The compiler's vectors of the
// plain loop took the channels apart a byte at a time.
__attribute__((target("avx2"))) void integer_bins_avx2(const std::uint8_t* __restrict p, int w,
                                                       std::uint8_t* __restrict bins,
                                                       std::uint8_t* __restrict whole) {
    const __m256i redGreen = _mm256_set1_epi32(587 << 16 | 299), blueOnly = _mm256_set1_epi32(114);
    const __m256i thousand = _mm256_set1_epi32(1000);
    const __m256 thousandth = _mm256_set1_ps(0.001f);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const std::uint8_t* q = p + 3 * x;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 32));
        const __m256i blue = _mm256_cvtepu8_epi16(channel_of(a, b, c, 0));
        const __m256i green = _mm256_cvtepu8_epi16(channel_of(a, b, c, 1));
        const __m256i red = _mm256_cvtepu8_epi16(channel_of(a, b, c, 2));
        const __m256i zero = _mm256_setzero_si256();
        // Pixels 0-3 and 8-11 (the 128-bit halves unpack apart), then 4-7 and 12-15.
        const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(red, green), redGreen),
                                             _mm256_madd_epi16(_mm256_unpacklo_epi16(blue, zero), blueOnly));
        const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(red, green), redGreen),
                                              _mm256_madd_epi16(_mm256_unpackhi_epi16(blue, zero), blueOnly));
        const __m256i binLow = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(low), thousandth));
        const __m256i binHigh = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(high), thousandth));
        // Comparisons give all ones: the top bit alone is the flag.
        const __m256i wholeLow =
            _mm256_srli_epi32(_mm256_cmpeq_epi32(_mm256_mullo_epi32(binLow, thousand), low), 31);
        const __m256i wholeHigh =
            _mm256_srli_epi32(_mm256_cmpeq_epi32(_mm256_mullo_epi32(binHigh, thousand), high), 31);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bins + x), to_bytes(binLow, binHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(whole + x), to_bytes(wholeLow, wholeHigh));
    }
    integer_bins(p + 3 * x, w - x, bins + x, whole + x);
}
#endif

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
#if defined(__x86_64__) && defined(__GNUC__)
        // equalise global at 20 MP 50-56 ms at AVX2 against 129-166 at the baseline (bench/README.md).
        if (VectorLevelUsable(VectorLevel::Avx2))
            integer_bins_avx2(row, width, bins_.data(), whole_.data());
        else
#endif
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
