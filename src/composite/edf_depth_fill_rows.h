#pragma once
// The row loops of the depth fill's multigrid (edf_depth_fill.cpp), built for AVX2 beside the
// baseline (platform/vector_versions.h). Cell values are depths times 256 (at most 65535 x 256), so sums of
// nine of them fit 32 bits.

#include <cstddef>
#include <cstdint>

// Cells 1 .. w - 2 of a row (rows w apart in `copy`): a free cell takes the rounded mean of itself and
// its four neighbours in `copy`; fixed cells keep their value.
void EdfFreeMeanRow5(const std::int32_t* copy, const std::uint8_t* fixed, std::int32_t* cells, int w);
// Cells 1 .. w - 2 of a row: a free cell takes the rounded mean of the 3 x 3 cells around it in
// `copy`; fixed cells keep their value.
void EdfFreeMeanRow9(const std::int32_t* copy, const std::uint8_t* fixed, std::int32_t* cells, int w);
// Coarse cells 1 .. count of a row from the fine row `fineRow` (fine rows w apart): coarse cell x sits
// on fine cell 2x - 1 and carries it over when that is fixed (and is then fixed), else takes the
// rounded mean of the 3 x 3 fine cells around it.
void EdfRestrictRow(const std::int32_t* fineRow, const std::uint8_t* fineFixedRow, int w, int count,
                    std::int32_t* coarseRow, std::uint8_t* coarseFixedRow);
// The free cells of two fine rows from coarse row `coarse` and the one below it, interpolated
// bilinearly: coarse cell x (1 .. count) gives fine cells 2x - 1 and 2x of `upper` (itself and its
// mean with the cell to its right) and of `lower` (its means with the cell below, and with the three
// around). Fixed cells keep their value; a null row is left out.
void EdfProlongRows(const std::int32_t* coarse, const std::int32_t* coarseBelow, std::int32_t* upper,
                    const std::uint8_t* upperFixed, std::int32_t* lower, const std::uint8_t* lowerFixed,
                    int count);
// The depths of a row of the depth plane as the seeding reads them: `depth` of a known cell (valid and
// not unknown) and `known` 1, else both 0; over n cells.
void EdfKnownDepthsRow(const std::uint32_t* cells, std::int32_t* depth, std::int32_t* known, int n);
// Cells 1 .. count of a row of the finest grid from the known depths of its plane row and the rows
// above and below (EdfKnownDepthsRow, index x the grid cell's plane column): a known cell holds its
// depth x 256 and is fixed; an unknown one with known cells among its eight neighbours holds their
// rounded mean x 256 and is fixed; any other holds 0 and is free.
struct EdfKnownRows {
    const std::int32_t* depth[3]; // above, this row, below
    const std::int32_t* known[3];
};
void EdfSeedRow(const EdfKnownRows& rows, std::int32_t* cells, std::uint8_t* fixed, int count);
// Depths of a plane row from grid cells 0 .. n - 1 (values x 256, rounded): `fixedCells` true writes
// the fixed cells, false the free ones; a free cell's value is first limited to 0 .. top (its
// negatives give depth 0). The other cells keep their depth.
void EdfWriteDepthRow(const std::int32_t* cells, const std::uint8_t* fixed, bool fixedCells, std::int32_t top,
                      std::uint32_t* depth, int n);
// Negative cells become 0 and every cell is copied, over n cells.
void EdfClampAndCopy(std::int32_t* cells, std::int32_t* copy, std::size_t n);
