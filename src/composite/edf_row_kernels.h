#pragma once
// The row loops of the pyramid and fusion steps, built for AVX2 beside the baseline
// (platform/vector_versions.h).

#include <cstddef>
#include <cstdint>

// column[x] = the sum of the five rows' cells x, for x < w.
void EdfColumnSums5(const std::int32_t* const rows[5], int w, std::int32_t* column);
// d[x] = the rounded mean of column[x - 2 .. x + 2], for 2 <= x <= w - 3 (five rows' sums: 25 cells).
void EdfBoxMeanRow5(const std::int32_t* column, std::int32_t* d, int w);
// d[x] = the mean of the 2 x 2 cells a[2x], a[2x + 1], b[2x], b[2x + 1], for x < n.
void EdfReduceRow(const std::int32_t* a, const std::int32_t* b, std::int32_t* d, int n);
// d takes every cell of src twice over, for n source cells.
void EdfDoubleRow(const std::int32_t* src, std::int32_t* d, int n);
// The rows above, at and below a row of a level w wide.
struct EdfRowsAround {
    const std::int32_t* above;
    const std::int32_t* at;
    const std::int32_t* below;
};
// row[x] = the 3 x 3 binomial smoothing of the rows around it there, for 1 <= x <= w - 2.
void EdfBinomialRow(const EdfRowsAround& s, std::int32_t* row, int w);
// row[x] less the binomial smoothing of the rows `s` there, for 1 <= x <= w - 2; `squared` squares
// the difference.
void EdfDetailRow(const EdfRowsAround& s, std::int32_t* row, int w, bool squared);
// Channel `shift` (16 red, 8 green, 0 blue) of n packed cells, times 16.
void EdfChannelRow(const std::uint32_t* src, int shift, std::int32_t* d, int n);
// The mean of the three channels of n packed cells.
void EdfGreyRow(const std::uint32_t* src, std::int32_t* d, int n);

// Level 0's votes of a row from level 1 (each level-1 cell over two level-0 cells): where the
// level-1 coefficient is above `threshold`, carries a decision and is larger than level 0's best, the
// vote takes that decision; n level-0 cells.
void EdfLevelOneVoteRow(const std::int32_t* coefficient1, const std::int32_t* decision1,
                        const std::int32_t* best0, std::int32_t* vote, int n, std::int32_t threshold);

// The maximum rule over n cells: where the frame's coefficient is larger than the best so far, the
// decision (when kept) takes `record`; where its activity is larger (or on the first frame), the best
// coefficient (and with `updateActivity` the best activity) take the frame's.
struct EdfSelectRow {
    const std::int32_t* coefficient;
    const std::int32_t* activity;
    std::int32_t* best;
    std::int32_t* bestActivity;
    std::int32_t* decision; // may be null
};
void EdfSelectMaximumRow(const EdfSelectRow& row, std::size_t n, std::int32_t record, bool firstFrame,
                         bool updateActivity);
