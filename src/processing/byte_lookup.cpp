#include "processing/byte_lookup.h"

#include "platform/vector_level.h"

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

// Sixteen in-lane shuffles, one per sixteen entries, combined by exclusive or: the shuffle of block
// k sees index v + 0x70 - 16 k (saturating, the top half flipped first), which has its top bit set,
// and so gives zero, for every v above the block, and the low four bits of v for v inside or below
// it. Block k's table holds its entries xor those of block k + 1 (of its half), so that below the
// block the terms cancel.
__attribute__((target("avx2"))) void map_shuffled(std::uint8_t* bytes, std::size_t count,
                                                  const ByteTable& table) {
    __m256i blocks[16];
    for (int k = 0; k < 16; ++k) {
        alignas(16) std::uint8_t entries[16];
        for (int i = 0; i < 16; ++i) {
            const bool last = k == 7 || k == 15;
            entries[i] = std::uint8_t(table[std::size_t(16 * k + i)] ^
                                      (last ? 0 : table[std::size_t(16 * k + 16 + i)]));
        }
        blocks[k] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(entries)));
    }
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i high = _mm256_xor_si256(low, flip);
        __m256i out = _mm256_setzero_si256();
        for (int k = 0; k < 8; ++k) {
            const __m256i step = _mm256_set1_epi8(char(0x70 - 16 * k));
            out = _mm256_xor_si256(out, _mm256_shuffle_epi8(blocks[k], _mm256_adds_epu8(low, step)));
            out = _mm256_xor_si256(out, _mm256_shuffle_epi8(blocks[k + 8], _mm256_adds_epu8(high, step)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), out);
    }
    for (; i < count; ++i)
        bytes[i] = table[bytes[i]];
}
#endif

} // namespace

// Permutes over shuffles: equalise global at 20 MP 38-41 ms against 50-56 (bench/README.md, "Vector
// levels").
void map_bytes(std::uint8_t* bytes, std::size_t count, const ByteTable& table, ByteLookupMethod method) {
#ifdef BYTE_LOOKUP_PERMUTES
    if (method == ByteLookupMethod::Permutes && Avx512VbmiUsable()) {
        map_permuted(bytes, count, table);
        return;
    }
    if (method != ByteLookupMethod::Plain && VectorLevelUsable(VectorLevel::Avx2)) {
        map_shuffled(bytes, count, table);
        return;
    }
#endif
    map_plain(bytes, count, table);
}
