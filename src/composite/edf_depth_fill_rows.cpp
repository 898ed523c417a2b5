/*
 * Does the per-row arithmetic of the depth fill, in loops without branches so that they vectorise.
 * EdfKnownDepthsRow and EdfSeedRow turn packed depths into grid values, EdfRestrictRow and
 * EdfProlongRows move values between two grids, the mean and clamp loops smooth one grid, and
 * EdfWriteDepthRow packs the values again. The functions keep no state; callers pass rows whose
 * neighbours exist in memory, and the restrict-qualified pointers must not overlap where one of
 * them is written.
 */
#include "composite/edf_depth_fill_rows.h"
#include "composite/edf_cells.h"
#include "platform/vector_versions.h"

// AVX2 versions: the compiler's eight 32-bit lanes; edf_bench at each level in bench/README.md
// ("Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, EdfFreeMeanRow5,
                           (const std::int32_t* __restrict copy, const std::uint8_t* __restrict fixed,
                            std::int32_t* __restrict cells, int w),
                           (copy, fixed, cells, w)) {
    // The cells at 0 and w - 1 are only read, as neighbours. Adding 3 before the division rounds
    // up from a remainder of 2: a sum of 11 gives 2, a sum of 12 gives 3.
    for (int x = 1; x <= w - 2; ++x) {
        const std::int32_t mean = (copy[x] + copy[x - w] + copy[x + w] + copy[x - 1] + copy[x + 1] + 3) / 5;
        cells[x] = fixed[x] ? cells[x] : mean;
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfFreeMeanRow9,
                           (const std::int32_t* __restrict copy, const std::uint8_t* __restrict fixed,
                            std::int32_t* __restrict cells, int w),
                           (copy, fixed, cells, w)) {
    const std::int32_t* above = copy - w;
    const std::int32_t* below = copy + w;
    for (int x = 1; x <= w - 2; ++x) {
        const std::int32_t sum = above[x - 1] + above[x] + above[x + 1] + copy[x - 1] + copy[x] +
                                 copy[x + 1] + below[x - 1] + below[x] + below[x + 1];
        // Fixed cells are stored back unchanged, so each lane does the same work. Adding 5 rounds
        // up from a remainder of 4: a sum of 12 gives 1, a sum of 13 gives 2.
        cells[x] = fixed[x] ? cells[x] : (sum + 5) / 9;
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfRestrictRow,
                           (const std::int32_t* __restrict fineRow,
                            const std::uint8_t* __restrict fineFixedRow, int w, int count,
                            std::int32_t* __restrict coarseRow, std::uint8_t* __restrict coarseFixedRow),
                           (fineRow, fineFixedRow, w, count, coarseRow, coarseFixedRow)) {
    const std::int32_t* above = fineRow - w;
    const std::int32_t* below = fineRow + w;
    for (int x = 1; x <= count; ++x) {
        const int f = 2 * x - 1;
        const std::int32_t sum = above[f - 1] + above[f] + above[f + 1] + fineRow[f - 1] + fineRow[f] +
                                 fineRow[f + 1] + below[f - 1] + below[f] + below[f + 1];
        // A fixed cell goes down exactly, not averaged with its free neighbours, so the known
        // depths hold the coarse grid in place just as they do the fine one.
        const bool carried = fineFixedRow[f] != 0;
        coarseRow[x] = carried ? fineRow[f] : (sum + 5) / 9;
        coarseFixedRow[x] = carried ? 1 : 0;
    }
}

namespace {

SCOPE_VECTOR_VERSIONS_AVX2(void, ProlongUpper,
                           (const std::int32_t* __restrict coarse, std::int32_t* __restrict fine,
                            const std::uint8_t* __restrict fixed, int count),
                           (coarse, fine, fixed, count)) {
    for (int x = 1; x <= count; ++x) {
        const std::int32_t v = coarse[x], right = coarse[x + 1];
        fine[2 * x - 1] = fixed[2 * x - 1] ? fine[2 * x - 1] : v;
        // Fine cell 2x lies halfway between coarse cells x and x + 1, so at x = count this reads
        // one coarse cell past the range, at most the repeated border.
        fine[2 * x] = fixed[2 * x] ? fine[2 * x] : (v + right + 1) / 2;
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, ProlongLower,
                           (const std::int32_t* __restrict coarse, const std::int32_t* __restrict below,
                            std::int32_t* __restrict fine, const std::uint8_t* __restrict fixed, int count),
                           (coarse, below, fine, fixed, count)) {
    for (int x = 1; x <= count; ++x) {
        const std::int32_t v = coarse[x], right = coarse[x + 1], down = below[x], downRight = below[x + 1];
        fine[2 * x - 1] = fixed[2 * x - 1] ? fine[2 * x - 1] : (v + down + 1) / 2;
        fine[2 * x] = fixed[2 * x] ? fine[2 * x] : (v + right + down + downRight + 2) / 4;
    }
}

} // namespace

void EdfProlongRows(const std::int32_t* coarse, const std::int32_t* coarseBelow, std::int32_t* upper,
                    const std::uint8_t* upperFixed, std::int32_t* lower, const std::uint8_t* lowerFixed,
                    int count) {
    // A null row is one that falls on or beyond the fine grid's lower border; its flags pointer is
    // then not used either.
    if (upper != nullptr)
        ProlongUpper(coarse, upper, upperFixed, count);
    if (lower != nullptr)
        ProlongLower(coarse, coarseBelow, lower, lowerFixed, count);
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfKnownDepthsRow,
                           (const std::uint32_t* __restrict cells, std::int32_t* __restrict depth,
                            std::int32_t* __restrict known, int n),
                           (cells, depth, known, n)) {
    for (int x = 0; x < n; ++x) {
        const std::uint32_t d = cells[x];
        const bool isKnown = (d & kDepthValid) != 0 && (d & kDepthUnknown) == 0;
        // An unknown cell gives depth 0 as well as flag 0, so EdfSeedRow can add up all eight
        // neighbours without testing each one.
        depth[x] = isKnown ? std::int32_t(d & 0xFFFF) : 0;
        known[x] = isKnown ? 1 : 0;
    }
}

// The mean is divided in doubles, which vectorise: 256 x (a sum of at most eight 16-bit depths) is
// below 2^29, and a quotient of two such integers that is not whole lies at least 1/8 from the next
// whole number, far beyond a double's rounding, so the cut quotient is the integer one.
SCOPE_VECTOR_VERSIONS_AVX2(void, EdfSeedRow,
                           (const EdfKnownRows& rows, std::int32_t* __restrict cells,
                            std::uint8_t* __restrict fixed, int count),
                           (rows, cells, fixed, count)) {
    const std::int32_t *up = rows.depth[0], *row = rows.depth[1], *down = rows.depth[2];
    const std::int32_t *upKnown = rows.known[0], *rowKnown = rows.known[1], *downKnown = rows.known[2];
    for (int x = 1; x <= count; ++x) {
        const std::int32_t sum =
            up[x - 1] + up[x] + up[x + 1] + row[x - 1] + row[x + 1] + down[x - 1] + down[x] + down[x + 1];
        const std::int32_t neighbours = upKnown[x - 1] + upKnown[x] + upKnown[x + 1] + rowKnown[x - 1] +
                                        rowKnown[x + 1] + downKnown[x - 1] + downKnown[x] + downKnown[x + 1];
        // With no known neighbour the sum is 0 as well, and dividing by 1 gives the 0 of a free
        // cell without a branch.
        const double divisor = neighbours > 0 ? double(neighbours) : 1.0;
        // Half the divisor is added to round to the nearest. Three known neighbours of 512, 520
        // and 530 give (256 x 1562 + 1) / 3 = 133291, which EdfWriteDepthRow later turns into
        // depth 521.
        const std::int32_t mean = std::int32_t(double(256 * sum + neighbours / 2) / divisor);
        cells[x] = rowKnown[x] != 0 ? row[x] * 256 : mean;
        fixed[x] = rowKnown[x] != 0 || neighbours > 0 ? 1 : 0;
    }
}

// Every depth is stored, the kept ones unchanged: a store under a condition does not vectorise.
SCOPE_VECTOR_VERSIONS_AVX2(void, EdfWriteDepthRow,
                           (const std::int32_t* __restrict cells, const std::uint8_t* __restrict fixed,
                            bool fixedCells, std::int32_t top, std::uint32_t* __restrict depth, int n),
                           (cells, fixed, fixedCells, top, depth, n)) {
    const std::uint8_t written = fixedCells ? 1 : 0;
    for (int x = 0; x < n; ++x) {
        const std::int32_t v = cells[x];
        // Only free cells are limited. Negatives become -128 so that the 128 added for rounding
        // brings them to exactly 0.
        const std::int32_t limited = fixedCells ? v : (v < 0 ? -128 : (v < top ? v : top));
        // The new value replaces the whole cell, so a filled cell loses its unknown mark along
        // with its old depth and becomes valid.
        const std::uint32_t value = std::uint32_t((limited + 128) >> 8) | kDepthValid;
        depth[x] = (fixed[x] != 0 ? 1 : 0) == written ? value : depth[x];
    }
}

SCOPE_VECTOR_VERSIONS_AVX2(void, EdfClampAndCopy,
                           (std::int32_t* __restrict cells, std::int32_t* __restrict copy, std::size_t n),
                           (cells, copy, n)) {
    // Works on a plain run of cells, borders included, and ignores rows. Both arrays get the
    // clamped value, so the means that follow never add up a negative one.
    for (std::size_t e = 0; e < n; ++e) {
        const std::int32_t v = cells[e] < 0 ? 0 : cells[e];
        cells[e] = v;
        copy[e] = v;
    }
}
