#include "processing/byte_lookup.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BYTE_LOOKUP_PERMUTES 1
#endif

namespace {

void map_plain(std::uint8_t* bytes, std::size_t count, const ByteTable& table) {
    const ByteTable copy = table; // a copy the bytes cannot alias, so the loop keeps it in place
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = copy[bytes[i]];
}

#ifdef BYTE_LOOKUP_PERMUTES
// Two two-source permutes look up the low and the high half of the table by the low seven bits;
// the top bit picks between them.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
map_permuted(std::uint8_t* bytes, std::size_t count, const ByteTable& table) {
    const __m512i t0 = _mm512_loadu_si512(table.data());
    const __m512i t1 = _mm512_loadu_si512(table.data() + 64);
    const __m512i t2 = _mm512_loadu_si512(table.data() + 128);
    const __m512i t3 = _mm512_loadu_si512(table.data() + 192);
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i v = _mm512_loadu_si512(bytes + i);
        const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
        const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
        const __mmask64 top = _mm512_movepi8_mask(v);
        _mm512_storeu_si512(bytes + i, _mm512_mask_blend_epi8(top, low, high));
    }
    if (i < count) {
        const __mmask64 rest = (std::uint64_t(1) << (count - i)) - 1;
        const __m512i v = _mm512_maskz_loadu_epi8(rest, bytes + i);
        const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
        const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
        const __mmask64 top = _mm512_movepi8_mask(v);
        _mm512_mask_storeu_epi8(bytes + i, rest, _mm512_mask_blend_epi8(top, low, high));
    }
}

bool has_permutes() {
    static const bool has = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

} // namespace

void map_bytes(std::uint8_t* bytes, std::size_t count, const ByteTable& table) {
#ifdef BYTE_LOOKUP_PERMUTES
    if (has_permutes()) {
        map_permuted(bytes, count, table);
        return;
    }
#endif
    map_plain(bytes, count, table);
}
