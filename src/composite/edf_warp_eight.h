#pragma once
// Eight neighbouring target pixels of a bilinear warp on the library's grid (edf_warp_grid.h) at
// once, where their sources lie on one pair of source rows within sixteen pixels of the first
// one's (the maps alignment finds scale and turn a frame by a few percent at most): the sixteen
// are loaded together and each pixel's taps picked from them, cheaper here than gathers or loads
// one at a time. The weights and the order of the sum are the scalar warp's, so the pixels are the
// same floats.

#include "composite/edf_warp_grid.h"
#include "platform/vector_level.h"

#include <immintrin.h>

#include <cstddef>

// Whether the eight-at-once paths below may run now.
inline bool EdfHaveAvx2() {
    return VectorLevelUsable(VectorLevel::Avx2);
}

struct EdfEightNear {
    std::size_t first;         // offset of the first pixel's top-left tap, in floats
    __m256i left, right;       // each pixel's tap columns counted from the first pixel's left one
    __m256 w00, w01, w10, w11; // top-left, top-right, bottom-left, bottom-right weights
};

// Picks lanes 0-15 of the sixteen floats lo, hi.
[[gnu::target("avx2")]] inline __m256 EdfPickOfSixteen(__m256 lo, __m256 hi, __m256i at) {
    const __m256 fromHigh = _mm256_castsi256_ps(_mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
    return _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, at), _mm256_permutevar8x32_ps(hi, at), fromHigh);
}

// The taps of the eight pixels whose steps start at stepX, stepY in a row starting at `start`
// (interpolation's rounding); false where they do not all lie as above inside the picture.
[[gnu::target("avx2")]] inline bool EdfFindEightNear(int width, int height, std::size_t stride,
                                                     const int* stepX, const int* stepY,
                                                     EdfGridRowStart start, EdfEightNear& out) {
    constexpr int shift = kEdfGridMapBits - kEdfGridFractionBits;
    const __m256i fx =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(start.x),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(stepX))),
                          shift);
    const __m256i fy =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(start.y),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(stepY))),
                          shift);
    const __m256i sx = _mm256_srai_epi32(fx, kEdfGridFractionBits),
                  sy = _mm256_srai_epi32(fy, kEdfGridFractionBits);
    const int firstX = _mm256_extract_epi32(sx, 0), firstY = _mm256_extract_epi32(sy, 0);
    if (firstY < 0 || firstY >= height - 1 || firstX < 0 || firstX + 16 > width)
        return false;
    const __m256i across = _mm256_sub_epi32(sx, _mm256_set1_epi32(firstX));
    const __m256i off = _mm256_or_si256(
        _mm256_xor_si256(_mm256_cmpeq_epi32(sy, _mm256_set1_epi32(firstY)), _mm256_set1_epi32(-1)),
        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), across),
                        _mm256_cmpgt_epi32(across, _mm256_set1_epi32(14))));
    if (!_mm256_testz_si256(off, off))
        return false;
    out.first = std::size_t(firstY) * stride + std::size_t(firstX);
    out.left = across;
    out.right = _mm256_add_epi32(across, _mm256_set1_epi32(1));
    const __m256i fraction = _mm256_set1_epi32(kEdfGridFractions - 1);
    const __m256 step = _mm256_set1_ps(1.f / kEdfGridFractions), one = _mm256_set1_ps(1.f);
    const __m256 tx1 = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(fx, fraction)), step);
    const __m256 ty1 = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(fy, fraction)), step);
    const __m256 tx0 = _mm256_sub_ps(one, tx1), ty0 = _mm256_sub_ps(one, ty1);
    out.w00 = _mm256_mul_ps(ty0, tx0);
    out.w01 = _mm256_mul_ps(ty0, tx1);
    out.w10 = _mm256_mul_ps(ty1, tx0);
    out.w11 = _mm256_mul_ps(ty1, tx1);
    return true;
}

// The eight pixels of a picture at those taps.
[[gnu::target("avx2")]] inline __m256 EdfBilinearEight(const float* pixels, std::size_t stride,
                                                       const EdfEightNear& at) {
    const float* r0 = pixels + at.first;
    const float* r1 = r0 + stride;
    const __m256 lo0 = _mm256_loadu_ps(r0), hi0 = _mm256_loadu_ps(r0 + 8);
    const __m256 lo1 = _mm256_loadu_ps(r1), hi1 = _mm256_loadu_ps(r1 + 8);
    const __m256 v0 = EdfPickOfSixteen(lo0, hi0, at.left), v1 = EdfPickOfSixteen(lo0, hi0, at.right);
    const __m256 v2 = EdfPickOfSixteen(lo1, hi1, at.left), v3 = EdfPickOfSixteen(lo1, hi1, at.right);
    __m256 sum = _mm256_add_ps(_mm256_mul_ps(v0, at.w00), _mm256_mul_ps(v1, at.w01));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(v2, at.w10));
    return _mm256_add_ps(sum, _mm256_mul_ps(v3, at.w11));
}
