#include "files/ser_row_copy.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Every turn moves bytes within a pixel: byte k of a pixel of `pixelBytes` comes from its byte
// `from[k]`.
struct PixelShuffle {
    std::size_t pixelBytes;
    std::array<std::uint8_t, 6> from;
};

PixelShuffle ShuffleOf(SerRowTurn turn) {
    switch (turn) {
    case SerRowTurn::SwapBytes:
        return {2, {1, 0}};
    case SerRowTurn::TurnPixels8:
        return {3, {2, 1, 0}};
    case SerRowTurn::TurnPixels16:
        return {6, {4, 5, 2, 3, 0, 1}};
    case SerRowTurn::TurnPixels16SwapBytes:
        return {6, {5, 4, 3, 2, 1, 0}};
    case SerRowTurn::None:
        break;
    }
    return {1, {0}};
}

void ShuffleScalar(std::uint8_t* p, std::size_t bytes, const PixelShuffle& s) {
    std::uint8_t pixel[6];
    for (std::size_t at = 0; at + s.pixelBytes <= bytes; at += s.pixelBytes) {
        for (std::size_t k = 0; k < s.pixelBytes; ++k)
            pixel[k] = p[at + s.from[k]];
        std::memcpy(p + at, pixel, s.pixelBytes);
    }
}

void ShuffleCopyScalar(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, const PixelShuffle& s) {
    for (std::size_t at = 0; at + s.pixelBytes <= bytes; at += s.pixelBytes)
        for (std::size_t k = 0; k < s.pixelBytes; ++k)
            to[at + k] = from[at + s.from[k]];
}

// The byte indices of one vector step of `Bytes`: as many whole pixels as its first `Whole` bytes hold
// (0: as the whole step holds), turned, and the bytes past them left as they are.
template <std::size_t Bytes, std::size_t Whole>
std::array<std::uint8_t, Bytes> StepIndices(const PixelShuffle& s) {
    std::array<std::uint8_t, Bytes> index{};
    const std::size_t step = (Whole == 0 ? Bytes : Whole) / s.pixelBytes * s.pixelBytes;
    for (std::size_t k = 0; k < Bytes; ++k)
        index[k] = std::uint8_t(k < step ? k / s.pixelBytes * s.pixelBytes + s.from[k % s.pixelBytes] : k);
    return index;
}

// The same for every turn, worked out once: a frame copies a thousand rows or more.
template <std::size_t Bytes, std::size_t Whole = 0>
const std::array<std::uint8_t, Bytes>& StepIndicesOf(SerRowTurn turn) {
    static const auto tables = [] {
        std::array<std::array<std::uint8_t, Bytes>, 5> t{};
        for (std::size_t k = 0; k < t.size(); ++k)
            t[k] = StepIndices<Bytes, Whole>(ShuffleOf(SerRowTurn(k)));
        return t;
    }();
    return tables[std::size_t(turn)];
}

#if defined(__x86_64__)
// In place, a vector at a time, `step` bytes (its whole pixels) further each time; each store also
// writes the spare bytes past its pixels back as they were. The next vector is loaded before the
// store, so that no load waits on the store it overlaps. A single pass over the picture at the speed
// of a plain copy, where a byte at a time takes several times as long as the read of the frame.
__attribute__((target("ssse3"))) void ShuffleSsse3(std::uint8_t* p, std::size_t bytes, SerRowTurn turn) {
    const auto& index = StepIndicesOf<16>(turn);
    const PixelShuffle s = ShuffleOf(turn);
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index.data()));
    const std::size_t step = 16 / s.pixelBytes * s.pixelBytes;
    std::size_t at = 0;
    if (bytes >= 16) {
        __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        for (; at + step + 16 <= bytes; at += step) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + step));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + at), _mm_shuffle_epi8(current, mask));
            current = next;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + at), _mm_shuffle_epi8(current, mask));
        at += step;
    }
    ShuffleScalar(p + at, bytes - at, s);
}

// Where swapped samples are turned in place, the whole pixels before the first `align`-byte boundary
// (none when no pixel begins on one): the vector stores after them then lie in whole cache lines,
// each stored once instead of two part lines (a third of the pass over a frame).
std::size_t BytesBeforeBoundary(const std::uint8_t* p, std::size_t bytes, std::size_t align,
                                const PixelShuffle& s) {
    const std::size_t head = std::size_t(-reinterpret_cast<std::uintptr_t>(p) & (align - 1));
    return s.pixelBytes == 2 && head % 2 == 0 ? std::min(bytes, head) : 0;
}

// Swapped samples in place, 32 bytes a step. (Pixels turned round in place by AVX2, in 24-byte steps
// as the copy takes them, measured no faster than the 16-byte steps, and slower on frames in the
// second-level cache: they take those.)
__attribute__((target("avx2"))) void SwapAvx2(std::uint8_t* p, std::size_t bytes, SerRowTurn turn) {
    const PixelShuffle s = ShuffleOf(turn);
    std::size_t at = BytesBeforeBoundary(p, bytes, 32, s);
    ShuffleScalar(p, at, s);
    const __m256i swap = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(StepIndicesOf<16>(turn).data())));
    for (; at + 32 <= bytes; at += 32)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(p + at),
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at)), swap));
    ShuffleSsse3(p + at, bytes - at, turn);
}

// The same 64 bytes a step, one permutation across the whole vector (21 pixels of 8-bit samples, 10
// of 16-bit ones, or 32 samples).
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ShuffleVbmi(std::uint8_t* p, std::size_t bytes,
                                                                        SerRowTurn turn) {
    const auto& index = StepIndicesOf<64>(turn);
    const PixelShuffle s = ShuffleOf(turn);
    const __m512i permutation = _mm512_loadu_si512(index.data());
    const std::size_t step = 64 / s.pixelBytes * s.pixelBytes;
    // (The masked form: GCC 12 takes the plain one's undefined merge operand for an uninitialised read.)
    constexpr __mmask64 kAllBytes = ~__mmask64(0);
    std::size_t at = BytesBeforeBoundary(p, bytes, 64, s);
    ShuffleScalar(p, at, s);
    if (bytes - at >= 64) {
        __m512i current = _mm512_loadu_si512(p + at);
        for (; at + step + 64 <= bytes; at += step) {
            const __m512i next = _mm512_loadu_si512(p + at + step);
            _mm512_storeu_si512(p + at, _mm512_maskz_permutexvar_epi8(kAllBytes, permutation, current));
            current = next;
        }
        _mm512_storeu_si512(p + at, _mm512_maskz_permutexvar_epi8(kAllBytes, permutation, current));
        at += step;
    }
    ShuffleScalar(p + at, bytes - at, s);
}

// Copies and turns in one pass: a load, a permutation and a store for each vector's whole pixels.
// Each store also writes the spare bytes past its pixels (the next pixel as it came), which the next
// store covers.
__attribute__((target("ssse3"))) void ShuffleCopySsse3(std::uint8_t* to, const std::uint8_t* from,
                                                       std::size_t bytes, SerRowTurn turn) {
    const auto& index = StepIndicesOf<16>(turn);
    const PixelShuffle s = ShuffleOf(turn);
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index.data()));
    const std::size_t step = 16 / s.pixelBytes * s.pixelBytes;
    std::size_t at = 0;
    for (; at + 16 <= bytes; at += step)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(to + at),
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)), mask));
    ShuffleCopyScalar(to + at, from + at, bytes - at, s);
}

// 24 bytes a step on 32-byte vectors (AVX2 turns bytes only within each 16-byte half): the bytes
// loaded are spread so that each half holds 12 of them (whole pixels of every format), turned there
// by the first 12 indices of a 16-byte step, and packed together again; each store's last 8 bytes
// are the next step's, which it writes over.
// Half the stores of the 16-byte steps (pixels turned round took a fifth longer by those); swapped
// samples go 32 bytes a step. The row's last bytes go by the 16-byte steps.
__attribute__((target("avx2"))) void ShuffleCopyAvx2(std::uint8_t* to, const std::uint8_t* from,
                                                     std::size_t bytes, SerRowTurn turn) {
    const PixelShuffle s = ShuffleOf(turn);
    std::size_t at = 0;
    if (s.pixelBytes == 2) {
        // Swapped samples fill a half whole: 32 bytes a step.
        const __m256i swap = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(StepIndicesOf<16>(turn).data())));
        for (; at + 32 <= bytes; at += 32)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(to + at),
                _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at)), swap));
        return ShuffleCopySsse3(to + at, from + at, bytes - at, turn);
    }
    const __m256i turnHalves = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(StepIndicesOf<16, 12>(turn).data())));
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i pack = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    for (; at + 32 <= bytes; at += 24) {
        const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at));
        const __m256i turned = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(loaded, spread), turnHalves);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at), _mm256_permutevar8x32_epi32(turned, pack));
    }
    ShuffleCopySsse3(to + at, from + at, bytes - at, turn);
}

// The same 64 bytes a step; the row's last pixels by a masked load and store, which touch no byte
// past the row (the last row of a buffer may end where its memory does).
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
ShuffleCopyVbmi(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn) {
    const auto& index = StepIndicesOf<64>(turn);
    const PixelShuffle s = ShuffleOf(turn);
    const __m512i permutation = _mm512_loadu_si512(index.data());
    const std::size_t step = 64 / s.pixelBytes * s.pixelBytes;
    constexpr __mmask64 kAllBytes = ~__mmask64(0);
    std::size_t at = 0;
    for (; at + 64 <= bytes; at += step)
        _mm512_storeu_si512(
            to + at, _mm512_maskz_permutexvar_epi8(kAllBytes, permutation, _mm512_loadu_si512(from + at)));
    if (at < bytes) {
        const __mmask64 tail = kAllBytes >> (64 - (bytes - at));
        _mm512_mask_storeu_epi8(
            to + at, tail,
            _mm512_maskz_permutexvar_epi8(kAllBytes, permutation, _mm512_maskz_loadu_epi8(tail, from + at)));
    }
}

bool HasVbmi() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}
#endif

// The widest usable level with a version of the turn: AVX-512 also needs the byte permutations
// (VBMI), which not every processor of that level has.
VectorLevel WidestTurnLevel(SerRowTurn turn) {
    if (turn == SerRowTurn::None)
        return VectorLevel::Baseline;
#if defined(__x86_64__)
    if (VectorLevelUsable(VectorLevel::Avx512) && HasVbmi())
        return VectorLevel::Avx512;
    if (VectorLevelUsable(VectorLevel::Avx2))
        return VectorLevel::Avx2;
    if (VectorLevelUsable(VectorLevel::Ssse3))
        return VectorLevel::Ssse3;
#endif
    return VectorLevel::Baseline;
}

} // namespace

SerRowTurn SerRowTurnFor(bool wideSamples, bool otherByteOrder, bool redFirst) {
    const bool swap = wideSamples && otherByteOrder;
    if (!redFirst)
        return swap ? SerRowTurn::SwapBytes : SerRowTurn::None;
    if (!wideSamples)
        return SerRowTurn::TurnPixels8;
    return swap ? SerRowTurn::TurnPixels16SwapBytes : SerRowTurn::TurnPixels16;
}

VectorLevel SerTurnLevel(SerRowTurn turn) {
    const VectorLevel widest = WidestTurnLevel(turn);
    return widest == VectorLevel::Avx2 && turn != SerRowTurn::SwapBytes ? VectorLevel::Ssse3 : widest;
}

VectorLevel SerRowCopyLevel(SerRowTurn turn) {
    return WidestTurnLevel(turn);
}

void TurnSerSamples(std::uint8_t* samples, std::size_t bytes, SerRowTurn turn) {
    switch (SerTurnLevel(turn)) {
#if defined(__x86_64__)
    case VectorLevel::Avx512:
        return ShuffleVbmi(samples, bytes, turn);
    case VectorLevel::Avx2:
        return SwapAvx2(samples, bytes, turn);
    case VectorLevel::Ssse3:
        return ShuffleSsse3(samples, bytes, turn);
#endif
    default:
        return turn == SerRowTurn::None ? void() : ShuffleScalar(samples, bytes, ShuffleOf(turn));
    }
}

void CopySerRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn) {
    switch (turn == SerRowTurn::None ? VectorLevel::Baseline : SerRowCopyLevel(turn)) {
#if defined(__x86_64__)
    case VectorLevel::Avx512:
        return ShuffleCopyVbmi(to, from, bytes, turn);
    case VectorLevel::Avx2:
        return ShuffleCopyAvx2(to, from, bytes, turn);
    case VectorLevel::Ssse3:
        return ShuffleCopySsse3(to, from, bytes, turn);
#endif
    default:
        if (turn == SerRowTurn::None)
            std::memcpy(to, from, bytes);
        else
            ShuffleCopyScalar(to, from, bytes, ShuffleOf(turn));
    }
}

void TurnOverSerRows(std::uint8_t* first, std::size_t rowBytes, std::size_t count, SerRowTurn turn) {
    // Each pair of rows exchanged a piece at a time through a buffer that stays in the first-level
    // cache; a piece holds whole pixels of every format (1, 2, 3 or 6 bytes).
    constexpr std::size_t kPiece = 64 * 63;
    alignas(64) std::uint8_t held[kPiece];
    for (std::size_t i = 0; i < count / 2; ++i) {
        std::uint8_t* const top = first + i * rowBytes;
        std::uint8_t* const bottom = first + (count - 1 - i) * rowBytes;
        for (std::size_t at = 0; at < rowBytes; at += kPiece) {
            const std::size_t piece = std::min(kPiece, rowBytes - at);
            CopySerRow(held, top + at, piece, turn);
            CopySerRow(top + at, bottom + at, piece, turn);
            std::memcpy(bottom + at, held, piece);
        }
    }
    if (count % 2 == 1)
        TurnSerSamples(first + count / 2 * rowBytes, rowBytes, turn);
}
