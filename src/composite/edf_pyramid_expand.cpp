#include "composite/edf_pyramid_expand.h"

#include <algorithm>
#include <cstddef>

EdfExpandedRows::EdfExpandedRows(const EdfPyramidGeometry& pyramid, const std::int32_t* coarse,
                                 int coarseLevel)
    : coarse_(coarse), coarseWidth_(pyramid.width[coarseLevel]), width_(pyramid.width[coarseLevel - 1]),
      height_(pyramid.height[coarseLevel - 1]),
      lastX_(pyramid.roundedX[coarseLevel - 1] ? width_ - 4 : width_ - 3),
      lastY_(pyramid.roundedY[coarseLevel - 1] ? height_ - 4 : height_ - 3),
      roundedX_(pyramid.roundedX[coarseLevel - 1]), rows_(std::size_t(width_) * (kSlots + 1)) {}

// Finer rows 2k + 2 and 2k + 3 double coarse row k + 2; the rows of the border repeat the first and
// last inner rows, and so do the columns.
const std::int32_t* EdfExpandedRows::Expanded(int y) {
    const int coarseRow = (std::clamp(y, 2, lastY_) - 2) / 2 + 2;
    ++uses_;
    int slot = 0;
    for (int s = 0; s < kSlots; ++s) {
        if (slotCoarseRow_[s] == coarseRow) {
            slotUsed_[s] = uses_;
            return rows_.data() + std::size_t(s) * width_;
        }
        if (slotUsed_[s] < slotUsed_[slot])
            slot = s;
    }
    std::int32_t* row = rows_.data() + std::size_t(slot) * width_;
    // A rounded coarse level doubles into the finer border too; those cells are replaced below.
    EdfDoubleRow(coarse_ + std::size_t(coarseRow) * coarseWidth_ + 2, row + 2, coarseWidth_ - 4);
    row[0] = row[1] = row[2];
    std::fill(row + lastX_ + 1, row + width_, row[lastX_]);
    slotCoarseRow_[slot] = coarseRow;
    slotUsed_[slot] = uses_;
    return row;
}

// Three finer rows double at most two coarse rows, so the three slots keep all of them.
EdfRowsAround EdfExpandedRows::Around(int y) {
    const std::int32_t* above = Expanded(y - 1);
    const std::int32_t* at = Expanded(y);
    const std::int32_t* below = Expanded(y + 1);
    return {above, at, below};
}

void EdfExpandedRows::SubtractSmoothed(int y, std::int32_t* levelRow, bool squared) {
    EdfDetailRow(Around(y), levelRow, width_, squared);
}

const std::int32_t* EdfExpandedRows::Smoothed(int y) {
    std::int32_t* row = rows_.data() + std::size_t(kSlots) * width_;
    EdfBinomialRow(Around(std::clamp(y, 1, height_ - 2)), row, width_);
    const int w = width_;
    row[0] = row[1];
    if (roundedX_)
        row[w - 1] = row[w - 2] = row[w - 3];
    else
        row[w - 1] = row[w - 2];
    return row;
}
