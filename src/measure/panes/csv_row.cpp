#include "measure/panes/csv_row.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kBlock = 16;

bool IsSpecial(unsigned char byte) {
    return byte == ',' || byte == '"' || byte == '\r' || byte == '\n';
}

// Which of a block's bytes are NULs and which need quotes, one bit a byte; the block is stored to
// `out` with its NULs turned into commas.
struct BlockMasks {
    unsigned nuls;
    unsigned special;
};

#if defined(__SSE2__)
BlockMasks CopyBlock(const char* in, char* out) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i nul = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(bytes, _mm_and_si128(nul, comma)));
    return {unsigned(_mm_movemask_epi8(nul)), unsigned(_mm_movemask_epi8(special))};
}
#else
BlockMasks CopyBlock(const char* in, char* out) {
    BlockMasks masks{0, 0};
    for (std::size_t i = 0; i < kBlock; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        out[i] = byte == 0 ? ',' : char(byte);
        masks.nuls |= unsigned(byte == 0) << i;
        masks.special |= unsigned(IsSpecial(byte)) << i;
    }
    return masks;
}
#endif

// The index after the last set bit of `mask` below bit `limit`, else `none`.
std::size_t AfterLastBelow(unsigned mask, unsigned limit, std::size_t base, std::size_t none) {
    const unsigned below = mask & ((1u << limit) - 1u);
    return below ? base + std::size_t(32 - std::countl_zero(below)) : none;
}

} // namespace

char* WriteQuotedCsvField(std::string_view text, char* out) {
    *out++ = '"';
    for (char byte : text) {
        if (byte == '"')
            *out++ = '"';
        *out++ = byte;
    }
    *out++ = '"';
    return out;
}

char* WriteCsvField(std::string_view text, char* out) {
    for (char byte : text)
        if (IsSpecial(static_cast<unsigned char>(byte)))
            return WriteQuotedCsvField(text, out);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* WriteCsvLine(std::string_view row, char* out) {
    const char* in = row.data();
    const std::size_t n = row.size();
    char* const first = out;
    std::size_t cellStart = 0; // where the current cell starts in `row`
    std::size_t i = 0;
    // `out + (i - cellStart)` is where byte i goes while the cell's output began at `cellOut`.
    char* cellOut = out;
    // The first NUL from `from` on, else n.
    const auto nulFrom = [in, n](std::size_t from) {
        const void* nul = from < n ? std::memchr(in + from, 0, n - from) : nullptr;
        return nul ? std::size_t(static_cast<const char*>(nul) - in) : n;
    };
    // Writes the cell from cellStart to `end` (its NUL) quoted and goes on after it.
    const auto quoteCell = [&](std::size_t end) {
        char* to = WriteQuotedCsvField({in + cellStart, end - cellStart}, cellOut);
        if (end < n)
            *to++ = ',';
        i = cellStart = end < n ? end + 1 : n;
        cellOut = to;
    };
    while (i + kBlock <= n) {
        const BlockMasks m = CopyBlock(in + i, cellOut + (i - cellStart));
        if (m.special) {
            const auto s = unsigned(std::countr_zero(m.special));
            const std::size_t start = AfterLastBelow(m.nuls, s, i, cellStart);
            cellOut += start - cellStart;
            cellStart = start;
            const unsigned nulsAfter = m.nuls & ~((2u << s) - 1u);
            quoteCell(nulsAfter ? i + unsigned(std::countr_zero(nulsAfter)) : nulFrom(i + kBlock));
            continue;
        }
        const std::size_t start = AfterLastBelow(m.nuls, kBlock, i, cellStart);
        cellOut += start - cellStart;
        cellStart = start;
        i += kBlock;
    }
    // The last bytes one at a time.
    while (i < n) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (IsSpecial(byte)) {
            quoteCell(nulFrom(i));
            continue;
        }
        cellOut[i - cellStart] = byte == 0 ? ',' : char(byte);
        ++i;
        if (byte == 0) {
            cellOut += i - cellStart;
            cellStart = i;
        }
    }
    out = cellOut + (n - cellStart);
    if (out > first && n > 0)
        --out; // the last cell's comma
    *out++ = '\r';
    *out++ = '\n';
    return out;
}
