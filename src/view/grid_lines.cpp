/*
 * Keeps the manual grid lines as records, edits them after a drag and paints grids into a captured
 * picture. Stored bytes become a list, which is filtered by grid mode; drags address single lines
 * by their index in that list. For burning, a GridBurner is built once per picture and checks its
 * format, then the two burn functions work out offsets and hand them to its Column and Row, which
 * drop whatever falls outside.
 */
#include "view/grid_lines.h"

#include "view/ruler_scale.h"

#include <QtEndian>

#include <cmath>

#include <cstring>

std::vector<GridLine> GridLinesFromBytes(const QByteArray& bytes) {
    std::vector<GridLine> lines;
    if (bytes.isEmpty() || bytes.size() % 16 != 0)
        return lines;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    lines.resize(std::size_t(bytes.size() / 16));
    for (GridLine& line : lines) {
        line.flags = qFromLittleEndian<std::uint32_t>(p);
        line.position = qFromLittleEndian<std::int32_t>(p + 4);
        // The double travels as a 64-bit integer so that its byte order can be converted; memcpy
        // keeps the bit pattern.
        const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(p + 8);
        std::memcpy(&line.spacing, &bits, sizeof bits);
        p += 16;
    }
    return lines;
}

QByteArray GridLinesToBytes(const std::vector<GridLine>& lines) {
    // The buffer may start uninitialized because each record fills its 16 bytes completely: 4 + 4
    // + 8.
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
    // The first record alone decides the kind of the whole list.
    const bool divided = lines.front().flags & GridLineFlags::Divided;
    if ((gridMode == 2 && !divided) || (gridMode == 3 && divided))
        return lines;
    return {};
}

std::vector<int> GridLineIndicesAlong(const std::vector<GridLine>& lines, bool vertical, int extent) {
    std::vector<int> indices;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const GridLine& line = lines[i];
        // Divided records are passed over but still count in the index, so the results address the
        // full list.
        if (line.flags & GridLineFlags::Divided)
            continue;
        if (bool(line.flags & GridLineFlags::Vertical) == vertical && line.position < extent)
            indices.push_back(int(i));
    }
    return indices;
}

int GridLineIndexFromOrdinal(const std::vector<GridLine>& lines, int n, bool vertical, int extent) {
    // A negative n means a new line to ApplyGridLineDrag, so it has to pass through untouched.
    if (n < 0)
        return n;
    const std::vector<int> indices = GridLineIndicesAlong(lines, vertical, extent);
    return std::size_t(n) < indices.size() ? indices[std::size_t(n)] : -1;
}

int GridLinePositionFromView(int viewCoord, int rectStart, ZoomRatio zoom) {
    // The inverse of GridLineViewCoord, with the ratio turned round: at zoom 2:1 and start 20,
    // view coordinate 120 gives position 50, and 50 gives 120 again.
    return MulDiv(viewCoord - rectStart, zoom.den, zoom.num);
}

int GridLineViewCoord(int position, int rectStart, ZoomRatio zoom) {
    return rectStart + MulDiv(position, zoom.num, zoom.den);
}

bool ApplyGridLineDrag(std::vector<GridLine>& lines, int index, bool vertical, bool inside, int position) {
    if (index < 0) {
        if (!inside)
            return false;
        lines.push_back({vertical ? GridLineFlags::Vertical : 0u, position, 0});
        return true;
    }
    if (std::size_t(index) >= lines.size())
        return false;
    if (inside)
        lines[std::size_t(index)].position = position;
    else
        lines.erase(lines.begin() + index);
    return true;
}

// ---- burning ----

GridBurner::GridBurner(PackedDib& picture, std::uint32_t colorref)
    : picture_(picture), b_(std::uint8_t((colorref >> 16) & 0xFF)), g_(std::uint8_t((colorref >> 8) & 0xFF)),
      r_(std::uint8_t(colorref & 0xFF)) {
    // Returning early leaves usable_ false and the sizes 0, which turns Column, Row and both burn
    // functions into no-ops.
    if (!picture || picture.height() <= 0 || picture.width() <= 0 ||
        picture.header()->biCompression != BI_RGB)
        return;
    const int bits = picture.bitCount();
    if (bits == 24 || bits == 32) {
        bytesPerPixel_ = bits / 8;
    } else if (bits == 36 || bits == 42 || bits == 48) {
        bytesPerPixel_ = 6; // three 16-bit samples holding bits / 3 significant bits
        sampleBits_ = bits / 3;
    } else {
        return;
    }
    width_ = picture.width();
    height_ = picture.height();
    usable_ = true;
}

void GridBurner::Paint(std::uint8_t* pixel) {
    // In a 32-bit picture the fourth byte keeps its value.
    if (bytesPerPixel_ != 6) {
        pixel[0] = b_;
        pixel[1] = g_;
        pixel[2] = r_;
        return;
    }
    const auto deep = [this](std::uint8_t v) {
        // Multiplying by 257 spreads 0..255 over 0..65535, and the shift brings that to the sample
        // depth. For a 36-bit picture 255 becomes 65535 >> 4 = 4095, so full intensity stays full.
        return std::uint16_t((std::uint32_t(v) * 257u) >> (16 - sampleBits_));
    };
    const std::uint16_t samples[3] = {deep(b_), deep(g_), deep(r_)};
    std::memcpy(pixel, samples, sizeof samples);
}

void GridBurner::Column(int x) {
    // Column 0 is refused as well as those outside, so callers can start their multiples at 0
    // without drawing on the picture's edge.
    if (!usable_ || x <= 0 || x >= width_)
        return;
    for (int y = 0; y < height_; ++y)
        Paint(picture_.topRow(y) + std::size_t(x) * std::size_t(bytesPerPixel_));
}

void GridBurner::Row(int y) {
    if (!usable_ || y <= 0 || y >= height_)
        return;
    std::uint8_t* row = picture_.topRow(y);
    for (int x = 0; x < width_; ++x)
        Paint(row + std::size_t(x) * std::size_t(bytesPerPixel_));
}

void BurnGridLines(GridBurner& burner, const std::vector<GridLine>& lines, double pixelsPerMetre,
                   bool astronomy) {
    constexpr double kEpsilon = 2.220446049250313e-16;
    if (!burner.usable())
        return;
    for (const GridLine& line : lines) {
        if (!(line.flags & GridLineFlags::Divided)) {
            if (line.flags & GridLineFlags::Vertical)
                burner.Column(line.position);
            else
                burner.Row(line.position);
            continue;
        }
        // In astronomy mode a metric record keeps this value too, so its position field serves as
        // the pixel spacing.
        double d = line.position;
        if (!astronomy && (line.flags & GridLineFlags::Metric)) {
            if (!(pixelsPerMetre > kEpsilon))
                continue;
            d = pixelsPerMetre * line.spacing;
        }
        // Written as a negated range so that NaN is skipped as well. The lower limit keeps the
        // loops below advancing.
        if (!(d >= 2 && d <= 32767))
            continue;
        // Each offset is rounded from k * d, so rounding errors do not add up: 33.4 gives 33, 67,
        // 100. Rounding can reach the width itself, which Column refuses.
        for (int k = 0; k * d < burner.width(); ++k)
            burner.Column(int(std::lround(k * d)));
        for (int k = 0; k * d < burner.height(); ++k)
            burner.Row(int(std::lround(k * d)));
    }
}

namespace {

// Offsets of the automatic grid along one axis of the frame, as the live view draws them.
std::vector<int> LiveAutoGridOffsets(const LiveAutoGridBurn& in, bool alongX, int extent) {
    std::vector<int> out;
    const int video = alongX ? in.videoWidth : in.videoHeight;
    const int largest = alongX ? in.largestWidth : in.largestHeight;
    const int binning = in.binning > 0 ? in.binning : 1;
    const bool calibrated = !in.astronomy && in.unitsPerMetre > 0 && in.videoWidth > 0 &&
                            in.videoHeight > 0 && in.largestWidth > 0 && in.largestHeight > 0 &&
                            in.calibration > 0 && in.zoom.num > 0 && in.zoom.den > 0;
    // Without a usable calibration the lines stand every 100 frame pixels: an extent of 300 gets
    // 100 and 200.
    if (!calibrated) {
        for (int x = 100; x < extent; x += 100)
            out.push_back(x);
        return out;
    }
    const double perBinning = in.calibration / binning;
    int m = 0;
    const int length = ChooseScaleLength(in.unitsPerMetre, m, perBinning, video * in.zoom.num,
                                         largest * in.zoom.den, 1.0, in.dpi);
    // Units become metres, then sensor pixels, then frame pixels. Length 5 with m = 1, 1000 units
    // per metre and 10000 pixels per metre is 500 pixels; a video 1000 wide of 2000 halves that,
    // and zoom 1:2 leaves 125.
    const double step = length * std::pow(10.0, m) * perBinning * video /
                        (double(largest) * in.unitsPerMetre) * in.zoom.num / in.zoom.den;
    // A step of 0 would keep position at 0 and the loop below would not end.
    if (!(step > 0))
        return out;
    for (int k = 1;; ++k) {
        const int position = int(k * step + 0.5);
        if (position >= extent)
            break;
        // Steps under half a pixel round to 0 at first; those offsets are left out.
        if (position > 0)
            out.push_back(position);
    }
    return out;
}

} // namespace

void BurnLiveAutoGrid(GridBurner& burner, const LiveAutoGridBurn& in) {
    if (!burner.usable() || in.videoWidth < 1 || in.videoHeight < 1)
        return;
    for (int x : LiveAutoGridOffsets(in, true, burner.width()))
        burner.Column(x);
    for (int y : LiveAutoGridOffsets(in, false, burner.height()))
        burner.Row(y);
}
