// Two rows of bytes blended as the bilinear sampler blends them. Compiled without fused
// multiply-adds (see CMakeLists.txt): the two products must each be rounded, as the sampler rounds
// them, or results would differ from it by one in rare bytes.

#include "processing/bilinear_row_blend.h"

#include "platform/vector_level.h"
#include "processing/dib_support.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BILINEAR_ROW_BLEND_AVX512 1
#endif

namespace {

inline std::uint8_t blend_byte(std::uint8_t a, std::uint8_t b, float toFirst, float fy) {
    const float v = toFirst * float(std::int32_t(a)) + fy * float(std::int32_t(b));
    return std::uint8_t(std::max(std::int32_t(std::min(v, 255.0f)), 0));
}

// The baseline's; processors with AVX2 run the version below.
void blend_plain(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b, float fy,
                 std::uint8_t* __restrict out, std::size_t n) {
    const float toFirst = 1 - fy;
    for (std::size_t t = 0; t < n; ++t)
        out[t] = blend_byte(a[t], b[t], toFirst, fy);
}

#ifdef BILINEAR_ROW_BLEND_AVX512
// (The masked forms: GCC 12 takes the plain ones' undefined merge operand for an uninitialised read.)
constexpr __mmask16 kAll = 0xFFFF;

__attribute__((target("avx512f,avx512bw"))) inline __m512 widen(const std::uint8_t* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm512_maskz_cvtepi32_ps(kAll, _mm512_maskz_cvtepu8_epi32(kAll, bytes));
}

// Sixteen bytes a step widened straight to sixteen floats and narrowed back in one instruction each,
// where the compiler's own vectors of the plain loop widen and narrow through several steps of
// shuffles, which took most of the loop's time.
__attribute__((target("avx512f,avx512bw"))) void blend_avx512(const std::uint8_t* a, const std::uint8_t* b,
                                                              float fy, std::uint8_t* out, std::size_t n) {
    const float toFirst = 1 - fy;
    const __m512 wa = _mm512_set1_ps(toFirst), wb = _mm512_set1_ps(fy), top = _mm512_set1_ps(255.0f);
    const __m512i zero = _mm512_setzero_si512();
    std::size_t t = 0;
    for (; t + 16 <= n; t += 16) {
        const __m512 v = _mm512_maskz_add_ps(kAll, _mm512_maskz_mul_ps(kAll, wa, widen(a + t)),
                                             _mm512_maskz_mul_ps(kAll, wb, widen(b + t)));
        const __m512i whole = _mm512_maskz_max_epi32(
            kAll, _mm512_maskz_cvttps_epi32(kAll, _mm512_maskz_min_ps(kAll, v, top)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + t), _mm512_maskz_cvtepi32_epi8(kAll, whole));
    }
    for (; t < n; ++t)
        out[t] = blend_byte(a[t], b[t], toFirst, fy);
}

__attribute__((target("avx2"))) inline __m256 widen_eight(const std::uint8_t* p) {
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

__attribute__((target("avx2"))) inline __m256i blend_eight(const std::uint8_t* a, const std::uint8_t* b,
                                                           __m256 wa, __m256 wb) {
    const __m256 v = _mm256_add_ps(_mm256_mul_ps(wa, widen_eight(a)), _mm256_mul_ps(wb, widen_eight(b)));
    return _mm256_max_epi32(_mm256_cvttps_epi32(_mm256_min_ps(v, _mm256_set1_ps(255.0f))),
                            _mm256_setzero_si256());
}

// The same sixteen bytes a step on 32-byte vectors: eight bytes widened to floats at a time, and the
// sixteen results narrowed to bytes by two packs (in 0 .. 255 already, so neither saturates) with
// the halves put back in order between them. The compiler's own vectors of the plain loop took as
// long again.
__attribute__((target("avx2"))) void blend_avx2(const std::uint8_t* a, const std::uint8_t* b, float fy,
                                                std::uint8_t* out, std::size_t n) {
    const float toFirst = 1 - fy;
    const __m256 wa = _mm256_set1_ps(toFirst), wb = _mm256_set1_ps(fy);
    std::size_t t = 0;
    for (; t + 16 <= n; t += 16) {
        const __m256i words = _mm256_permute4x64_epi64(
            _mm256_packus_epi32(blend_eight(a + t, b + t, wa, wb), blend_eight(a + t + 8, b + t + 8, wa, wb)),
            0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + t),
                         _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
    }
    for (; t < n; ++t)
        out[t] = blend_byte(a[t], b[t], toFirst, fy);
}

#endif

} // namespace

// AVX-512 over AVX2 over the baseline: resize down by 4 at 20 MP 5.8-6.1, 6.7-7.0 and 7.9-10.3 ms
// (bench/README.md, "Vector levels").
void blend_row_bytes(const std::uint8_t* a, const std::uint8_t* b, float fy, std::uint8_t* out,
                     std::size_t n) {
#ifdef BILINEAR_ROW_BLEND_AVX512
    if (VectorLevelUsable(VectorLevel::Avx512))
        return blend_avx512(a, b, fy, out, n);
    if (VectorLevelUsable(VectorLevel::Avx2))
        return blend_avx2(a, b, fy, out, n);
#endif
    blend_plain(a, b, fy, out, n);
}
