/*
 * Makes level 0 in the caller's row or in the object's one row buffer: the load writes the frame's
 * values and border, and the subtraction then turns that row into detail in place. The pyramid and
 * the frame are borrowed, so both must outlive the rows object.
 */
#include "composite/edf_level0_rows.h"

#include "composite/edf_row_kernels.h"

#include <algorithm>
#include <cstddef>

void EdfLoadLevel0Row(const EdfPyramidGeometry& pyramid, const std::uint32_t* frameCells,
                      const EdfFrameGeometry& frame, EdfLevel0Values values, int y, std::int32_t* row) {
    const std::uint32_t* cells = frameCells + frame.cell(0, pyramid.Level0PlaneRow(y));
    // Grey needs its own branch: the shift formula gives 16, 8 and 0 for red, green and blue, but
    // would give -8 for Grey.
    if (values == EdfLevel0Values::Grey)
        EdfGreyRow(cells, row + 2, frame.paddedWidth);
    else
        EdfChannelRow(cells, 16 - 8 * int(values), row + 2, frame.paddedWidth);
    pyramid.ReplicateLevel0RowEnds(row);
}

EdfLevel0DetailRows::EdfLevel0DetailRows(const EdfPyramidGeometry& pyramid, const EdfLevel0Source& source)
    : pyramid_(pyramid), source_(source), expanded_(pyramid, source.level1, 1),
      row_(std::size_t(pyramid.width[0])) {}

// The detail is taken on rows 1 .. h - 2 and columns 1 .. w - 2; the outer ring repeats the ring
// inside it.
const std::int32_t* EdfLevel0DetailRows::Row(int y) {
    const int w = expanded_.width();
    const int detailRow = std::clamp(y, 1, expanded_.height() - 2);
    std::int32_t* row = row_.data();
    EdfLoadLevel0Row(pyramid_, source_.frameCells, *source_.frame, source_.values, detailRow, row);
    expanded_.SubtractSmoothed(detailRow, row, source_.squared);
    row[0] = row[1];
    row[w - 1] = row[w - 2];
    return row;
}
