#include "files/ser_row_copy.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void SwapBytesScalar(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        to[i] = from[i + 1];
        to[i + 1] = from[i];
    }
}

#if defined(__x86_64__)
// Two bytes swapped in every sample, 64 bytes a step: as fast as a plain copy out of the cache, where
// a byte at a time takes several times as long as the read of the frame.
__attribute__((target("avx2"))) void SwapBytesAvx2(std::uint8_t* to, const std::uint8_t* from,
                                                   std::size_t bytes) {
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5,
                                          4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    std::size_t at = 0;
    for (; at + 64 <= bytes; at += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at), _mm256_shuffle_epi8(a, swap));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at + 32), _mm256_shuffle_epi8(b, swap));
    }
    SwapBytesScalar(to + at, from + at, bytes - at);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

void CopySerRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn) {
    if (turn == SerRowTurn::None) {
        std::memcpy(to, from, bytes);
        return;
    }
#if defined(__x86_64__)
    if (HasAvx2()) {
        SwapBytesAvx2(to, from, bytes);
        return;
    }
#endif
    SwapBytesScalar(to, from, bytes);
}
