// Smoothing convolution by column sums and patterns along the row (see the header). The vector
// loops are written with AVX2 intrinsics: written lane by lane, the compiler widens the high-half
// multiplication of the division to 32-bit lanes and converts the bytes in halves, which costs more
// than the sums themselves.

#include "processing/convolve_smoothing.h"

#include "platform/vector_level.h"
#include "processing/dib_support.h"
#include "processing/short_division.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SMOOTHING_AVX2 1
#else
#define SMOOTHING_AVX2 0
#endif

namespace {

constexpr std::size_t kBlock = 64;   // output bytes per step: four registers of sixteen sums
constexpr std::size_t kStrip = 2048; // output bytes per strip, whose column sums stay in the cache

using Lanes = std::array<std::int16_t, 16>; // one weight in every lane

Lanes lanes_of(std::int32_t weight) {
    Lanes l;
    l.fill(std::int16_t(weight));
    return l;
}

#if SMOOTHING_AVX2

#define SMOOTHING_TARGET __attribute__((target("avx2")))

SMOOTHING_TARGET inline __m256i load_lanes(const Lanes& l) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l.data()));
}

// Sixteen values from p as 16-bit lanes: bytes widened, or 16-bit sums as they are.
SMOOTHING_TARGET inline __m256i sixteen_at(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

SMOOTHING_TARGET inline __m256i sixteen_at(const std::uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// acc += the weighted values at sources[t] + i .. + 63 (bytes or 16-bit sums).
template <bool Weighted, typename Value>
[[gnu::always_inline]] SMOOTHING_TARGET inline void
add_terms(__m256i* acc, const Value* const* sources, const Lanes* weights, std::size_t count, std::size_t i) {
    for (std::size_t t = 0; t < count; ++t) {
        const Value* p = sources[t] + i;
        const __m256i w = Weighted ? load_lanes(weights[t]) : _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            __m256i v = sixteen_at(p + 16 * k);
            if constexpr (Weighted)
                v = _mm256_mullo_epi16(v, w);
            acc[k] = _mm256_add_epi16(acc[k], v);
        }
    }
}

// The start of block b of a sweep over n >= kBlock values: the last block ends at n, overlapping the
// one before (the values it writes again are the same).
inline std::size_t block_start(std::size_t b, std::size_t n) {
    return std::min(b * kBlock, n - kBlock);
}

inline std::size_t block_count(std::size_t n) {
    return (n + kBlock - 1) / kBlock;
}

template <bool Weighted>
SMOOTHING_TARGET void column_sums_with(std::uint16_t* out, const std::uint8_t* const* rows,
                                       const Lanes* factors, std::size_t count, std::size_t n) {
    for (std::size_t b = 0; b < block_count(n); ++b) {
        const std::size_t i = block_start(b, n);
        __m256i acc[4] = {};
        add_terms<Weighted>(acc, rows, factors, count, i);
        for (int k = 0; k < 4; ++k)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16 * k), acc[k]);
    }
}

struct Terms {
    const std::uint8_t* const* bytes;
    const Lanes* byteWeights;
    std::size_t byteCount;
    const std::uint16_t* const* sums;
    const Lanes* sumWeights;
    std::size_t sumCount;
};

struct Quotient {
    std::uint16_t multiplier;
    std::uint8_t shift;
    std::int16_t bias;
};

template <bool Weighted>
SMOOTHING_TARGET void terms_to_bytes_with(const Terms& terms, const Quotient& quotient, std::uint8_t* out,
                                          std::size_t n) {
    const __m256i multiplier = _mm256_set1_epi16(std::int16_t(quotient.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(quotient.shift);
    const __m256i bias = _mm256_set1_epi16(quotient.bias);
    for (std::size_t b = 0; b < block_count(n); ++b) {
        const std::size_t i = block_start(b, n);
        __m256i acc[4] = {};
        add_terms<Weighted>(acc, terms.bytes, terms.byteWeights, terms.byteCount, i);
        add_terms<Weighted>(acc, terms.sums, terms.sumWeights, terms.sumCount, i);
        for (int k = 0; k < 4; ++k)
            acc[k] = _mm256_add_epi16(_mm256_srl_epi16(_mm256_mulhi_epu16(acc[k], multiplier), shift), bias);
        // The packing saturates to 0 .. 255 (the clamp) and interleaves the halves of its two
        // registers, which the permutation puts back in order.
        for (int k = 0; k < 4; k += 2) {
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(acc[k], acc[k + 1]), 0xD8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16 * k), bytes);
        }
    }
}

SMOOTHING_TARGET void column_sums(std::uint16_t* out, const std::uint8_t* const* rows, const Lanes* factors,
                                  std::size_t count, bool weighted, std::size_t n) {
    if (weighted)
        column_sums_with<true>(out, rows, factors, count, n);
    else
        column_sums_with<false>(out, rows, factors, count, n);
}

SMOOTHING_TARGET void terms_to_bytes(const Terms& terms, const Quotient& quotient, bool weighted,
                                     std::uint8_t* out, std::size_t n) {
    if (weighted)
        terms_to_bytes_with<true>(terms, quotient, out, n);
    else
        terms_to_bytes_with<false>(terms, quotient, out, n);
}

#endif

// Scratch memory of one thread for the strips.
struct Scratch {
    std::vector<std::uint16_t> columns;
    std::vector<const std::uint8_t*> rows, bytes;
    std::vector<const std::uint16_t*> sums;
};

using Group = dibx::SmoothingConvolution::Group;
using ByteTerm = dibx::SmoothingConvolution::ByteTerm;

// The taps of each kernel row, by offset along the row (taps at one place merged).
std::vector<std::map<std::ptrdiff_t, std::int32_t>> rows_of(const std::vector<dibx::SmoothingTap>& taps,
                                                            const std::vector<std::int64_t>& offsets) {
    std::vector<std::map<std::ptrdiff_t, std::int32_t>> rows(offsets.size());
    for (const dibx::SmoothingTap& t : taps) {
        const auto r = std::size_t(std::lower_bound(offsets.begin(), offsets.end(), t.row) - offsets.begin());
        rows[r][t.byteOffset] += t.weight;
    }
    return rows;
}

// Rows grouped by their pattern: the weights divided by their greatest common divisor, which is
// the row's multiple.
std::vector<Group> groups_of(const std::vector<std::map<std::ptrdiff_t, std::int32_t>>& rows) {
    std::map<std::pair<std::vector<std::ptrdiff_t>, std::vector<std::int32_t>>, std::size_t> index;
    std::vector<Group> groups;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::int32_t common = 0;
        for (const auto& [offset, weight] : rows[r])
            common = std::gcd(common, weight);
        std::pair<std::vector<std::ptrdiff_t>, std::vector<std::int32_t>> pattern;
        for (const auto& [offset, weight] : rows[r]) {
            pattern.first.push_back(offset);
            pattern.second.push_back(weight / common);
        }
        const auto [at, added] = index.try_emplace(pattern, groups.size());
        if (added) {
            Group g;
            g.offsets = pattern.first;
            g.weights = pattern.second;
            g.firstOffset = g.offsets.front();
            g.lastOffset = g.offsets.back();
            groups.push_back(std::move(g));
        }
        groups[at->second].rows.push_back(r);
        groups[at->second].factors.push_back(common);
    }
    return groups;
}

} // namespace

namespace dibx {

std::optional<SmoothingConvolution> SmoothingConvolution::Prepare(const std::vector<SmoothingTap>& taps,
                                                                  std::int32_t bias) {
    std::int64_t total = 0;
    for (const SmoothingTap& t : taps) {
        if (t.weight <= 0)
            return std::nullopt;
        total += t.weight;
    }
    // The sweep is AVX2's: lopass 3x3 at 20 MP 21-32 ms against 79-89 by the general loops at the
    // baseline (bench/README.md, "Vector levels").
    if (total < 2 || total > 257 || !VectorLevelUsable(VectorLevel::Avx2))
        return std::nullopt;
    const auto division = MakeBoundedDivisor(std::uint32_t(total), std::uint32_t(255 * total));
    if (!division)
        return std::nullopt;
    SmoothingConvolution c;
    c.divisor_ = std::int32_t(total);
    c.multiplier_ = division->multiplier;
    c.shift_ = division->shift;
    c.bias_ = std::int16_t(std::clamp(bias, -256, 256));
    for (const SmoothingTap& t : taps)
        c.rowOffsets_.push_back(t.row);
    std::sort(c.rowOffsets_.begin(), c.rowOffsets_.end());
    c.rowOffsets_.erase(std::unique(c.rowOffsets_.begin(), c.rowOffsets_.end()), c.rowOffsets_.end());
    const auto rows = rows_of(taps, c.rowOffsets_);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const auto& [offset, weight] : rows[r])
            c.everyTap_.push_back({r, offset, weight});
    for (Group& g : groups_of(rows)) {
        // Column sums pay for themselves once two rows share a pattern of two taps or more.
        if (g.rows.size() < 2 || g.offsets.size() < 2) {
            for (std::size_t k = 0; k < g.rows.size(); ++k)
                for (std::size_t j = 0; j < g.offsets.size(); ++j)
                    c.byteTerms_.push_back({g.rows[k], g.offsets[j], g.factors[k] * g.weights[j]});
            continue;
        }
        for (std::int32_t f : g.factors)
            c.columnsWeighted_ = c.columnsWeighted_ || f != 1;
        for (std::int32_t w : g.weights)
            c.sumWeights_.push_back(lanes_of(w)), c.weighted_ = c.weighted_ || w != 1;
        for (std::int32_t f : g.factors)
            c.factors_.push_back(lanes_of(f));
        c.groups_.push_back(std::move(g));
    }
    for (const ByteTerm& t : c.byteTerms_)
        c.byteWeights_.push_back(lanes_of(t.weight)), c.weighted_ = c.weighted_ || t.weight != 1;
    return c;
}

void SmoothingConvolution::Row(const std::uint8_t* const* rows, std::size_t begin, std::uint8_t* out,
                               std::size_t n) const {
    if (n >= kBlock) {
        RowBySums(rows, begin, out, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t sum = 0;
        for (const ByteTerm& t : everyTap_)
            sum += t.weight * rows[t.row][std::ptrdiff_t(begin + i) + t.offset];
        out[i] = std::uint8_t(std::clamp(sum / divisor_ + bias_, 0, 255));
    }
}

void SmoothingConvolution::RowBySums(const std::uint8_t* const* rows, std::size_t begin, std::uint8_t* out,
                                     std::size_t n) const {
#if SMOOTHING_AVX2
    thread_local Scratch scratch;
    std::size_t span = 0;
    for (const Group& g : groups_)
        span += std::size_t(g.lastOffset - g.firstOffset);
    scratch.columns.resize(groups_.size() * 2 * kStrip + span);
    const Quotient quotient{multiplier_, shift_, bias_};
    // Strips of kStrip bytes; the last takes the rest, so that none is shorter than a block.
    for (std::size_t s0 = 0; s0 < n;) {
        const std::size_t length = n - s0 < 2 * kStrip ? n - s0 : kStrip;
        const std::ptrdiff_t at = std::ptrdiff_t(begin + s0);
        std::uint16_t* columns = scratch.columns.data();
        const Lanes* factors = factors_.data();
        scratch.sums.clear();
        for (const Group& g : groups_) {
            scratch.rows.clear();
            for (std::size_t r : g.rows)
                scratch.rows.push_back(rows[r] + at + g.firstOffset);
            const std::size_t width = length + std::size_t(g.lastOffset - g.firstOffset);
            column_sums(columns, scratch.rows.data(), factors, g.rows.size(), columnsWeighted_, width);
            for (std::ptrdiff_t offset : g.offsets)
                scratch.sums.push_back(columns + (offset - g.firstOffset));
            columns += width;
            factors += g.rows.size();
        }
        scratch.bytes.clear();
        for (const ByteTerm& t : byteTerms_)
            scratch.bytes.push_back(rows[t.row] + at + t.offset);
        const Terms terms{scratch.bytes.data(), byteWeights_.data(), scratch.bytes.size(),
                          scratch.sums.data(),  sumWeights_.data(),  scratch.sums.size()};
        terms_to_bytes(terms, quotient, weighted_, out + s0, length);
        s0 += length;
    }
#else
    (void)rows, (void)begin, (void)out, (void)n;
#endif
}

} // namespace dibx
