/*
 * Converts grid lines between 16-byte little-endian records and GridLine values, filters them by
 * grid mode and direction, and maps positions between image pixels and view coordinates. Direction
 * filtering yields indices into the full list rather than copies, so the ordinal of a listed line
 * can be turned back into the entry that a drag moves or removes. Nothing is kept between calls;
 * the caller holds the list.
 */
#include "app/grid_lines.h"

#include <QtEndian>

#include <cstring>

std::vector<GridLine> GridLinesFromBytes(const QByteArray& bytes) {
    std::vector<GridLine> lines;
    // A partial record rejects the whole block: 40 bytes give no lines, 48 give three.
    if (bytes.isEmpty() || bytes.size() % 16 != 0)
        return lines;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    lines.resize(std::size_t(bytes.size() / 16));
    for (GridLine& line : lines) {
        line.flags = qFromLittleEndian<std::uint32_t>(p);
        line.position = qFromLittleEndian<std::int32_t>(p + 4);
        // The spacing travels as its 64-bit pattern, so byte order is handled on an integer and
        // memcpy moves the bits unchanged.
        const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(p + 8);
        std::memcpy(&line.spacing, &bits, sizeof bits);
        p += 16;
    }
    return lines;
}

QByteArray GridLinesToBytes(const std::vector<GridLine>& lines) {
    QByteArray bytes(qsizetype(lines.size() * 16), Qt::Uninitialized);
    auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
    for (const GridLine& line : lines) {
        qToLittleEndian<std::uint32_t>(line.flags, p);
        qToLittleEndian<std::int32_t>(line.position, p + 4);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &line.spacing, sizeof bits);
        qToLittleEndian<std::uint64_t>(bits, p + 8);
        p += 16;
    }
    return bytes;
}

std::vector<GridLine> GridLinesForMode(std::vector<GridLine> lines, int gridMode) {
    if (lines.empty())
        return lines;
    // The first line's flag decides for the whole list: mode 2 keeps an undivided list, mode 3 a
    // divided one, and other modes give none.
    const bool divided = lines.front().flags & GridLineFlags::Divided;
    if ((gridMode == 2 && !divided) || (gridMode == 3 && divided))
        return lines;
    return {};
}

std::vector<int> GridLineIndicesAlong(const std::vector<GridLine>& lines, bool vertical, int extent) {
    std::vector<int> indices;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const GridLine& line = lines[i];
        if (line.flags & GridLineFlags::Divided)
            continue;
        if (bool(line.flags & GridLineFlags::Vertical) == vertical && line.position < extent)
            indices.push_back(int(i));
    }
    return indices;
}

int GridLineIndexFromOrdinal(const std::vector<GridLine>& lines, int n, bool vertical, int extent) {
    // Negative values pass through unchanged, while an ordinal past the end gives -1. With listed
    // indices 0 and 3, ordinal 1 gives 3.
    if (n < 0)
        return n;
    const std::vector<int> indices = GridLineIndicesAlong(lines, vertical, extent);
    return std::size_t(n) < indices.size() ? indices[std::size_t(n)] : -1;
}

int GridLinePositionFromView(int viewCoord, int rectStart, ZoomRatio zoom) {
    // Inverse of GridLineViewCoord up to rounding: at zoom 2:1 with the rectangle starting at 10,
    // view coordinate 30 gives position 10.
    return MulDiv(viewCoord - rectStart, zoom.den, zoom.num);
}

int GridLineViewCoord(int position, int rectStart, ZoomRatio zoom) {
    return rectStart + MulDiv(position, zoom.num, zoom.den);
}

bool ApplyGridLineDrag(std::vector<GridLine>& lines, int index, bool vertical, bool inside, int position) {
    // A negative index stands for a new line, which is added only when dropped inside. False means
    // the list was left untouched.
    if (index < 0) {
        if (!inside)
            return false;
        lines.push_back({vertical ? GridLineFlags::Vertical : 0u, position, 0});
        return true;
    }
    if (std::size_t(index) >= lines.size())
        return false;
    // Erasing a line dropped outside shifts the indices of all later lines, so indices collected
    // earlier no longer hold.
    if (inside)
        lines[std::size_t(index)].position = position;
    else
        lines.erase(lines.begin() + index);
    return true;
}
