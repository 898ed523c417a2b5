/*
 * Converts between a zone number and its cell on the shown picture. Both ways use the same
 * truncated cell size in live-frame pixels: the box scales cell edges by num/den, the hit test
 * scales the point back by den/num before dividing.
 */
#include "camera/autofocus_zone.h"

#include "platform/win32_math.h"

#include <algorithm>

AutofocusGrid GridOfZoneWord(std::uint32_t word) {
    return {int(word >> 16), int(word & 0xFFFF)};
}

std::optional<AreaBox> AutofocusZoneBox(int zone, AutofocusGrid grid, int liveWidth, int liveHeight,
                                        ZoomRatio zoom) {
    if (zone < 0 || !grid.usable() || zoom.den <= 0)
        return std::nullopt;
    const int column = zone % grid.columns, row = zone / grid.columns;
    if (row >= grid.rows)
        return std::nullopt;
    const int cellWidth = liveWidth / grid.columns, cellHeight = liveHeight / grid.rows;
    const auto shown = [&](int v) { return MulDiv(v, zoom.num, zoom.den); };
    // Edges are scaled rather than widths, so neighbouring cells share the same rounded edge.
    return AreaBox{shown(column * cellWidth), shown(row * cellHeight), shown((column + 1) * cellWidth),
                   shown((row + 1) * cellHeight)};
}

int AutofocusZoneAt(int x, int y, AutofocusGrid grid, int liveWidth, int liveHeight, ZoomRatio zoom) {
    if (!grid.usable() || zoom.num <= 0 || x < 0 || y < 0)
        return -1;
    const int cellWidth = liveWidth / grid.columns, cellHeight = liveHeight / grid.rows;
    // A frame smaller than the grid gives a cell size of 0, which would divide by zero below.
    if (cellWidth <= 0 || cellHeight <= 0)
        return -1;
    // Back to live-frame pixels, then to the cell.
    const int frameX = MulDiv(x, zoom.den, zoom.num), frameY = MulDiv(y, zoom.den, zoom.num);
    if (frameX >= liveWidth || frameY >= liveHeight)
        return -1;
    // The pixels the whole cells leave at the right and bottom edges belong to the last cells.
    const int column = std::min(frameX / cellWidth, grid.columns - 1);
    // With 17 columns over 1000 pixels a cell is 58 wide; x = 990 gives 17, which the limit turns
    // into column 16.
    const int row = std::min(frameY / cellHeight, grid.rows - 1);
    return row * grid.columns + column;
}
