#include "files/ser_row_copy.h"

#include "platform/copy_past_cache.h"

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
    std::size_t at = 0;
    if (bytes >= 64) {
        __m512i current = _mm512_loadu_si512(p);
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

// Each output byte of a turn comes from a byte of its own pixel, at most this many bytes away.
int ReachOf(const PixelShuffle& s) {
    int reach = 0;
    for (std::size_t k = 0; k < s.pixelBytes; ++k)
        reach = std::max(reach, std::abs(int(s.from[k]) - int(k)));
    return reach;
}

// The two in-half shuffles that make 32 turned bytes, starting at a row offset of `phase` modulo the
// pixel size, from two loads: one `reach` bytes before the output's place, one `reach` bytes after.
// Each output byte is in one of them within its 16-byte half; the other shuffle gives it zero.
struct PastCacheShuffles {
    std::array<std::uint8_t, 32> before, after;
};

std::array<PastCacheShuffles, 6> PastCacheShufflesOf(const PixelShuffle& s) {
    std::array<PastCacheShuffles, 6> phases{};
    const int reach = ReachOf(s);
    for (std::size_t phase = 0; phase < s.pixelBytes; ++phase)
        for (int i = 0; i < 32; ++i) {
            const std::size_t inPixel = (phase + std::size_t(i)) % s.pixelBytes;
            const int offset = int(s.from[inPixel]) - int(inPixel); // from the output byte's place
            const int inHalf = i % 16 + offset + reach;             // in the load before
            const bool fromBefore = inHalf < 16;
            phases[phase].before[std::size_t(i)] = fromBefore ? std::uint8_t(inHalf) : 0x80;
            phases[phase].after[std::size_t(i)] = fromBefore ? 0x80 : std::uint8_t(inHalf - 2 * reach);
        }
    return phases;
}

const std::array<PastCacheShuffles, 6>& PastCacheShufflesFor(SerRowTurn turn) {
    static const auto tables = [] {
        std::array<std::array<PastCacheShuffles, 6>, 5> t{};
        for (std::size_t k = 0; k < t.size(); ++k)
            t[k] = PastCacheShufflesOf(ShuffleOf(SerRowTurn(k)));
        return t;
    }();
    return tables[std::size_t(turn)];
}

// 32 turned bytes of output at `from`'s place.
__attribute__((target("avx2"))) inline __m256i TurnedPastCache(const std::uint8_t* from, std::size_t reach,
                                                               const PastCacheShuffles& shuffles) {
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from - reach));
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + reach));
    return _mm256_or_si256(
        _mm256_shuffle_epi8(before,
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffles.before.data()))),
        _mm256_shuffle_epi8(after,
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffles.after.data()))));
}

// A turning copy whose whole 64-byte lines of `to` are stored past the cache, each line made of two
// 32-byte vectors put together from loads either side of their place. (The 24-byte steps of the
// cached copy overlap their stores, which stores past the cache cannot do: a line written in parts
// goes out to memory in parts.) The part lines at the row's ends, and a first line whose loads would
// begin before the row, go the usual way through a small buffer.
__attribute__((target("avx2"))) void ShuffleCopyPastCacheAvx2(std::uint8_t* to, const std::uint8_t* from,
                                                              std::size_t bytes, SerRowTurn turn) {
    const PixelShuffle s = ShuffleOf(turn);
    const auto& shuffles = PastCacheShufflesFor(turn);
    const std::size_t reach = std::size_t(ReachOf(s));
    std::size_t start = std::size_t(-reinterpret_cast<std::uintptr_t>(to) & 63);
    if (start < reach)
        start += 64;
    std::size_t at = start;
    if (start + 64 + reach <= bytes) {
        const std::size_t phaseStep = 32 % s.pixelBytes;
        std::size_t phase = at % s.pixelBytes;
        auto advance = [&](std::size_t ph) {
            ph += phaseStep;
            return ph >= s.pixelBytes ? ph - s.pixelBytes : ph;
        };
        for (; at + 64 + reach <= bytes; at += 64) {
            const std::size_t second = advance(phase);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(to + at),
                                TurnedPastCache(from + at, reach, shuffles[phase]));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(to + at + 32),
                                TurnedPastCache(from + at + 32, reach, shuffles[second]));
            phase = advance(second);
        }
    } else {
        at = start = 0;
    }
    // The ends through a small buffer, whole pixels at a time. The head is under two lines and a
    // pixel; the tail under a line, the reach and a pixel, or a whole row too short for the loop.
    std::uint8_t ends[256];
    const std::size_t headBytes = std::min(bytes, (start + s.pixelBytes - 1) / s.pixelBytes * s.pixelBytes);
    if (start > 0) {
        ShuffleCopySsse3(ends, from, headBytes, turn);
        std::memcpy(to, ends, start);
    }
    const std::size_t tailFrom = at / s.pixelBytes * s.pixelBytes;
    if (at < bytes) {
        ShuffleCopySsse3(ends, from + tailFrom, bytes - tailFrom, turn);
        std::memcpy(to + at, ends + (at - tailFrom), bytes - at);
    }
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool HasVbmi() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}
#endif

} // namespace

SerRowTurn SerRowTurnFor(bool wideSamples, bool otherByteOrder, bool redFirst) {
    const bool swap = wideSamples && otherByteOrder;
    if (!redFirst)
        return swap ? SerRowTurn::SwapBytes : SerRowTurn::None;
    if (!wideSamples)
        return SerRowTurn::TurnPixels8;
    return swap ? SerRowTurn::TurnPixels16SwapBytes : SerRowTurn::TurnPixels16;
}

void TurnSerSamples(std::uint8_t* samples, std::size_t bytes, SerRowTurn turn) {
    if (turn == SerRowTurn::None)
        return;
    const PixelShuffle shuffle = ShuffleOf(turn);
#if defined(__x86_64__)
    if (HasVbmi())
        return ShuffleVbmi(samples, bytes, turn);
    if (HasSsse3())
        return ShuffleSsse3(samples, bytes, turn);
#endif
    ShuffleScalar(samples, bytes, shuffle);
}

void CopySerRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, SerRowTurn turn,
                SerRowKernel kernel, SerRowStores stores) {
    // A row out of the staging buffer, turned in the copy: one pass instead of a copy and a turn.
    if (turn == SerRowTurn::None) {
        if (stores == SerRowStores::PastCache)
            CopyPastCache(to, from, bytes);
        else
            std::memcpy(to, from, bytes);
        return;
    }
    const PixelShuffle shuffle = ShuffleOf(turn);
#if defined(__x86_64__)
    if (stores == SerRowStores::PastCache &&
        (kernel == SerRowKernel::Widest || kernel == SerRowKernel::Avx2) && HasAvx2())
        return ShuffleCopyPastCacheAvx2(to, from, bytes, turn);
    if (kernel == SerRowKernel::Widest && HasVbmi())
        return ShuffleCopyVbmi(to, from, bytes, turn);
    if ((kernel == SerRowKernel::Widest || kernel == SerRowKernel::Avx2) && HasAvx2())
        return ShuffleCopyAvx2(to, from, bytes, turn);
    if (kernel != SerRowKernel::Scalar && HasSsse3())
        return ShuffleCopySsse3(to, from, bytes, turn);
#endif
    (void)kernel;
    (void)stores;
    ShuffleCopyScalar(to, from, bytes, shuffle);
}
