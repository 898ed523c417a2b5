#include "files/ser_row_copy.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Every turn moves bytes within blocks of 48 (16 pixels of 3 bytes, 8 of 6, 24 samples of 2): the
// byte that lands on position j of a block comes from position Source(turn, j) of the same block.
constexpr std::size_t kBlock = 48;

constexpr std::size_t Source(SerRowTurn turn, std::size_t j) {
    switch (turn) {
    case SerRowTurn::SwapBytes:
        return j ^ 1;
    case SerRowTurn::ReverseTriples8:
        return j - j % 3 + 2 - j % 3;
    case SerRowTurn::ReverseTriples16:
    case SerRowTurn::ReverseTriples16Swapped: {
        const std::size_t sample = j / 2, half = j % 2;
        const std::size_t from = sample - sample % 3 + 2 - sample % 3;
        return 2 * from + (turn == SerRowTurn::ReverseTriples16Swapped ? 1 - half : half);
    }
    case SerRowTurn::None:
        break;
    }
    return j;
}

void CopyTurnedScalar(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn) {
    // Rows hold whole pixels, and a block holds whole pixels: a part block is turned like a whole one.
    for (std::size_t at = 0; at < bytes; at += kBlock) {
        const std::size_t n = bytes - at < kBlock ? bytes - at : kBlock;
        for (std::size_t j = 0; j < n; ++j)
            to[at + j] = from[at + Source(turn, j)];
    }
}

#if defined(__x86_64__)
// Shuffle masks: output vector k (bytes 16k..16k+15 of a block) takes from input vector m the bytes
// whose source lies in it; 0x80 clears the others. Every turn reaches at most 4 bytes away, so
// vector 0 draws on inputs 0 and 1, vector 1 on all three, vector 2 on 1 and 2.
using BlockMasks = std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3>;

constexpr BlockMasks MasksOf(SerRowTurn turn) {
    BlockMasks masks{};
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t m = 0; m < 3; ++m)
            for (std::size_t i = 0; i < 16; ++i) {
                const std::size_t source = Source(turn, 16 * k + i);
                masks[k][m][i] = source / 16 == m ? std::uint8_t(source % 16) : std::uint8_t(0x80);
            }
    return masks;
}

constexpr BlockMasks kMasks[] = {MasksOf(SerRowTurn::None), MasksOf(SerRowTurn::SwapBytes),
                                 MasksOf(SerRowTurn::ReverseTriples8), MasksOf(SerRowTurn::ReverseTriples16),
                                 MasksOf(SerRowTurn::ReverseTriples16Swapped)};

__attribute__((target("ssse3"))) void CopyTurnedSsse3(std::uint8_t* to, const std::uint8_t* from,
                                                      std::size_t bytes, SerRowTurn turn) {
    const BlockMasks& masks = kMasks[int(turn)];
    __m128i mask[3][3];
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m)
            mask[k][m] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks[k][m].data()));
    std::size_t at = 0;
    for (; at + kBlock <= bytes; at += kBlock) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 32));
        const __m128i o0 = _mm_or_si128(_mm_shuffle_epi8(a, mask[0][0]), _mm_shuffle_epi8(b, mask[0][1]));
        const __m128i o1 =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, mask[1][0]), _mm_shuffle_epi8(b, mask[1][1])),
                         _mm_shuffle_epi8(c, mask[1][2]));
        const __m128i o2 = _mm_or_si128(_mm_shuffle_epi8(b, mask[2][1]), _mm_shuffle_epi8(c, mask[2][2]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), o0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at + 16), o1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at + 32), o2);
    }
    CopyTurnedScalar(to + at, from + at, bytes - at, turn);
}

// Two bytes swapped in every sample, 32 bytes a step.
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
    CopyTurnedScalar(to + at, from + at, bytes - at, SerRowTurn::SwapBytes);
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// A row as it is. The processor's own string copy is the fastest here for rows of a few kilobytes
// out of the file cache (the library's vector loop takes up to half as long again).
void CopyPlain(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
}
#else
void CopyPlain(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
    std::memcpy(to, from, bytes);
}
#endif

} // namespace

void CopySerRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn) {
    if (turn == SerRowTurn::None) {
        CopyPlain(to, from, bytes);
        return;
    }
#if defined(__x86_64__)
    if (turn == SerRowTurn::SwapBytes && HasAvx2()) {
        SwapBytesAvx2(to, from, bytes);
        return;
    }
    if (HasSsse3()) {
        CopyTurnedSsse3(to, from, bytes, turn);
        return;
    }
#endif
    CopyTurnedScalar(to, from, bytes, turn);
}
