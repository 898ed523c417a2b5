/*
 * Works on single rows of 32-bit integers: smoothing, halving and doubling, taking detail,
 * unpacking colours and choosing the stronger coefficient per cell. The caller supplies the rows
 * and walks the picture. EdfColumnSums5 prepares the sums that EdfBoxMeanRow5 turns into a 5 x 5
 * mean. Kernels that look at side neighbours leave the cells at the row's ends unwritten, so the
 * caller has to deal with those.
 */
#include "composite/edf_row_kernels.h"

#include "composite/edf_fusion_state.h"
#include "platform/vector_versions.h"

#include <cstdlib>

namespace {

// Weights 1 2 1, 2 4 2, 1 2 1 add up to 16. Reads one cell either side of x. The division
// truncates towards zero, so a sum of -15 gives 0, where a right shift would give -1.
inline std::int32_t Binomial(const std::int32_t* a, const std::int32_t* b, const std::int32_t* c, int x) {
    const std::int32_t sum = a[x - 1] + 2 * a[x] + a[x + 1] + 2 * b[x - 1] + 4 * b[x] + 2 * b[x + 1] +
                             c[x - 1] + 2 * c[x] + c[x + 1];
    return sum / 16;
}

} // namespace

// AVX2 versions: the compiler's eight 32-bit lanes; edf_bench at each level in bench/README.md
// ("Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, EdfColumnSums5,
                           (const std::int32_t* const rows[5], int w, std::int32_t* __restrict column),
                           (rows, w, column)) {
    const std::int32_t* __restrict a = rows[0];
    const std::int32_t* __restrict b = rows[1];
    const std::int32_t* __restrict c = rows[2];
    const std::int32_t* __restrict d = rows[3];
    const std::int32_t* __restrict e = rows[4];
    for (int x = 0; x < w; ++x)
        column[x] = a[x] + b[x] + c[x] + d[x] + e[x];
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfBoxMeanRow5,
                           (const std::int32_t* __restrict column, std::int32_t* __restrict d, int w),
                           (column, d, w)) {
    // The window reaches two cells either way, so the first two and last two cells of d keep what
    // they held; a row narrower than five writes nothing.
    for (int x = 2; x <= w - 3; ++x) {
        const std::int32_t sum = column[x - 2] + column[x - 1] + column[x] + column[x + 1] + column[x + 2];
        // Adding 12 rounds sums of zero or more to the nearest: 37 gives 1 and 38 gives 2.
        d[x] = (sum + 12) / 25;
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfReduceRow,
                           (const std::int32_t* __restrict a, const std::int32_t* __restrict b,
                            std::int32_t* __restrict d, int n),
                           (a, b, d, n)) {
    // n counts the cells written; a and b must each hold 2 * n. The mean of each 2 x 2 block
    // truncates towards zero.
    for (int x = 0; x < n; ++x)
        d[x] = (a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1]) / 4;
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfDoubleRow,
                           (const std::int32_t* __restrict src, std::int32_t* __restrict d, int n),
                           (src, d, n)) {
    // n counts the cells read, so d needs room for 2 * n.
    for (int x = 0; x < n; ++x)
        d[2 * x] = d[2 * x + 1] = src[x];
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfBinomialRow,
                           (const EdfRowsAround& s, std::int32_t* __restrict row, int w), (s, row, w)) {
    const std::int32_t* __restrict a = s.above;
    const std::int32_t* __restrict b = s.at;
    const std::int32_t* __restrict c = s.below;
    for (int x = 1; x <= w - 2; ++x)
        row[x] = Binomial(a, b, c, x);
}

// Works in place: row must hold the values to be smoothed away from on entry, and gets the
// difference or its square. It must not overlap the three source rows, whose neighbouring cells
// are still read after row[x] is written.
SCOPE_VECTOR_VERSIONS_AVX2(void, EdfDetailRow,
                           (const EdfRowsAround& s, std::int32_t* __restrict row, int w, bool squared),
                           (s, row, w, squared)) {
    const std::int32_t* __restrict a = s.above;
    const std::int32_t* __restrict b = s.at;
    const std::int32_t* __restrict c = s.below;
    if (squared) {
        for (int x = 1; x <= w - 2; ++x) {
            const std::int32_t d = row[x] - Binomial(a, b, c, x);
            // The square fits 32 bits only while the difference stays within 46340 either way.
            row[x] = d * d;
        }
    } else {
        for (int x = 1; x <= w - 2; ++x)
            row[x] -= Binomial(a, b, c, x);
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfChannelRow,
                           (const std::uint32_t* __restrict src, int shift, std::int32_t* __restrict d,
                            int n),
                           (src, shift, d, n)) {
    // Sixteenfold values leave four bits below the whole level for later divisions: 255 becomes
    // 4080.
    for (int x = 0; x < n; ++x)
        d[x] = std::int32_t((src[x] >> shift) & 0xFF) * 16;
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfGreyRow,
                           (const std::uint32_t* __restrict src, std::int32_t* __restrict d, int n),
                           (src, d, n)) {
    for (int x = 0; x < n; ++x) {
        const std::uint32_t v = src[x];
        // The top byte is left out, and the mean truncates: 10, 20 and 40 give 23.
        d[x] = std::int32_t(((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3);
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfLevelOneVoteRow,
                           (const std::int32_t* __restrict coefficient1,
                            const std::int32_t* __restrict decision1, const std::int32_t* __restrict best0,
                            std::int32_t* __restrict vote, int n, std::int32_t threshold),
                           (coefficient1, decision1, best0, vote, n, threshold)) {
    for (int x = 0; x < n; ++x) {
        // One coarse cell speaks for two fine cells, hence x / 2. Its decision replaces the vote
        // only when it is set, its coefficient exceeds the threshold and it beats the fine one
        // strictly. With threshold 10 and coefficient -30, a best0 of 20 takes the decision, while
        // one of 30 leaves the vote alone.
        const std::int32_t c = std::abs(coefficient1[x / 2]), d = decision1[x / 2];
        vote[x] = c > threshold && EdfDecisionSet(d) && std::abs(best0[x]) < c ? d : vote[x];
    }
}

namespace {

// Written as selects rather than branches, with the choices made outside the loop, so that the loop
// becomes masked vector operations.
struct SelectStreams {
    const std::int32_t* __restrict coefficient;
    const std::int32_t* __restrict activity;
    std::int32_t* __restrict best;
    std::int32_t* __restrict bestActivity;
    std::int32_t* __restrict decision;
};

// All four old values are read before anything is written, so the decision compares with the best
// from before this frame. The decision goes by coefficient size but the stored coefficient by
// activity, so the two can differ in a cell: with c = -8, b = 5, a = 3 and ba = 4, the record is
// written while best stays 5.
template <bool kDecide, bool kUpdateActivity>
inline void SelectLoop(SelectStreams s, std::size_t n, std::int32_t record, bool firstFrame) {
    const std::int32_t* __restrict coefficient = s.coefficient;
    const std::int32_t* __restrict activity = s.activity;
    std::int32_t* __restrict best = s.best;
    std::int32_t* __restrict bestActivity = s.bestActivity;
    std::int32_t* __restrict decision = s.decision;
    for (std::size_t e = 0; e < n; ++e) {
        const std::int32_t c = coefficient[e], a = activity[e], b = best[e], ba = bestActivity[e];
        if constexpr (kDecide)
            decision[e] = std::abs(b) < std::abs(c) ? record : decision[e];
        // On the first frame every cell takes the frame's values.
        const bool take = firstFrame | (std::abs(ba) < std::abs(a));
        // Equal activity keeps the earlier frame's value.
        best[e] = take ? c : b;
        // When activity is not updated, bestActivity stays as it was, so a further call with the
        // same activity makes the same choices.
        if constexpr (kUpdateActivity)
            bestActivity[e] = take ? a : ba;
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, SelectRows,
                           (SelectStreams s, std::size_t n, std::int32_t record, bool firstFrame,
                            bool updateActivity),
                           (s, n, record, firstFrame, updateActivity)) {
    // A null decision row means none is recorded. Testing it once per row keeps the test out of
    // the loop.
    if (s.decision != nullptr) {
        if (updateActivity)
            SelectLoop<true, true>(s, n, record, firstFrame);
        else
            SelectLoop<true, false>(s, n, record, firstFrame);
    } else {
        if (updateActivity)
            SelectLoop<false, true>(s, n, record, firstFrame);
        else
            SelectLoop<false, false>(s, n, record, firstFrame);
    }
}

} // namespace

void EdfSelectMaximumRow(const EdfSelectRow& row, std::size_t n, std::int32_t record, bool firstFrame,
                         bool updateActivity) {
    SelectRows({row.coefficient, row.activity, row.best, row.bestActivity, row.decision}, n, record,
               firstFrame, updateActivity);
}
