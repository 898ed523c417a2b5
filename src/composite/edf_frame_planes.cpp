/*
 * Moves frames between packed 24-bit rows and padded planes of 32-bit cells, which carry colour in
 * the low three bytes and a state in the top one. Packing writes only the frame's own rectangle,
 * so the margins have to be mirrored after it, and again after any change to the picture.
 * Unpacking reads that rectangle alone and drops the state.
 */
#include "composite/edf_frame_planes.h"

#include "composite/edf_cells.h"
#include "image/packed_dib.h"

#include <algorithm>

void PackFrameRows(const std::uint8_t* rows, const EdfFrameGeometry& frame, std::uint32_t* cells) {
    const std::size_t stride = dib_stride(frame.width, 24);
    for (int y = 0; y < frame.height; ++y) {
        // Rows are stepped by the stride and not by 3 * width, because DIB rows are padded to a
        // multiple of four bytes.
        const std::uint8_t* src = rows + std::size_t(y) * stride;
        std::uint32_t* dst = cells + frame.cell(frame.margin, y + frame.margin);
        for (int x = 0; x < frame.width; ++x, src += 3)
            dst[x] =
                (kStateFrame << 24) | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
    }
}

void UnpackFrameRows(const std::uint32_t* cells, const EdfFrameGeometry& frame, std::uint8_t* rows) {
    const std::size_t stride = dib_stride(frame.width, 24);
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* dst = rows + std::size_t(y) * stride;
        const std::uint32_t* src = cells + frame.cell(frame.margin, y + frame.margin);
        for (int x = 0; x < frame.width; ++x, dst += 3) {
            dst[0] = std::uint8_t(src[x]);
            dst[1] = std::uint8_t(src[x] >> 8);
            dst[2] = std::uint8_t(src[x] >> 16);
        }
    }
}

void MirrorPlaneMargins(std::uint32_t* cells, const EdfFrameGeometry& frame) {
    const int margin = frame.margin, width = frame.width, height = frame.height;
    const int paddedWidth = frame.paddedWidth;
    const std::uint32_t outside = kStateOutside << 24;
    // Tiny frames have margins wider than themselves: mirrored positions are kept inside the frame.
    auto sourceColumn = [&](int x) {
        // The edge cell is the axis and is not repeated: with margin 4 and width 100, column 3
        // takes column 5 and column 104 takes 102. With width 2, column 0 would take 8 and is held
        // at 5.
        return std::clamp(x < margin ? 2 * margin - x : 2 * (margin + width - 1) - x, margin,
                          margin + width - 1);
    };
    auto sourceRow = [&](int y) {
        return std::clamp(y < margin ? 2 * margin - y : 2 * (margin + height - 1) - y, margin,
                          margin + height - 1);
    };
    // The side margins come first: the rows above and below are then copied at full padded width
    // from finished rows, which fills the corners too.
    for (int y = margin; y < margin + height; ++y) {
        std::uint32_t* row = cells + frame.cell(0, y);
        for (int x = 0; x < margin; ++x)
            row[x] = (row[sourceColumn(x)] & kCellColour) | outside;
        for (int x = margin + width; x < paddedWidth; ++x)
            row[x] = (row[sourceColumn(x)] & kCellColour) | outside;
    }
    auto copyRow = [&](int y) {
        const std::uint32_t* src = cells + frame.cell(0, sourceRow(y));
        std::uint32_t* dst = cells + frame.cell(0, y);
        for (int x = 0; x < paddedWidth; ++x)
            dst[x] = (src[x] & kCellColour) | outside;
    };
    for (int y = 0; y < margin; ++y)
        copyRow(y);
    for (int y = margin + height; y < frame.paddedHeight; ++y)
        copyRow(y);
}

void MirrorFramePlaneMargins(EdfPlanePool& planes, int id, const EdfFrameGeometry& frame) {
    std::uint32_t* cells = planes.Acquire(id);
    if (cells == nullptr)
        return;
    MirrorPlaneMargins(cells, frame);
    planes.ReleaseKept(id);
}

// Margin cells within the count also become frame picture, losing their outside state.
void CopyAsFramePlane(const std::uint32_t* source, std::uint32_t* target, std::size_t cells) {
    for (std::size_t k = 0; k < cells; ++k)
        target[k] = AsFrameCell(source[k]);
}
