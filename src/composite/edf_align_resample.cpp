#include "composite/edf_align_resample.h"

#include "composite/edf_cells.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

inline int Wrap(int v, int size) {
    v %= size;
    return v < 0 ? v + size : v;
}

// Where a target column or row samples its source: the cell, the fraction in 1/2048 and whether it
// was pulled back from outside the frame.
struct SourceStep {
    int cell = 0;
    int fraction = 0;
    bool outside = false;
};

SourceStep SourceOf(int target, int shift, int paddedSize, float scale, int margin, int frameSize) {
    float position = float(target - shift - paddedSize / 2) * scale + float(paddedSize / 2);
    int cell = int(position);
    bool outside = false;
    if (cell < margin) {
        cell = margin;
        position = float(margin);
        outside = true;
    } else if (cell > frameSize + margin - 2) {
        cell = frameSize + margin - 2;
        position = float(cell);
        outside = true;
    }
    return {cell, int((position - float(cell)) * 2048.0f), outside};
}

inline std::uint32_t BilinearFixed(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                   std::int64_t fx, std::int64_t fy) {
    const std::int64_t wa = (2048 - fx) * (2048 - fy), wb = fx * (2048 - fy), wc = (2048 - fx) * fy,
                       wd = fx * fy;
    std::uint32_t v = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::int64_t s = wa * ((a >> shift) & 0xFF) + wb * ((b >> shift) & 0xFF) +
                               wc * ((c >> shift) & 0xFF) + wd * ((d >> shift) & 0xFF);
        v |= std::uint32_t(std::min<std::int64_t>(255, s / 4194304)) << shift;
    }
    return v;
}

inline std::uint32_t BilinearDouble(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                    double fx, double fy) {
    std::uint32_t v = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double s = (1 - fx) * (1 - fy) * ((a >> shift) & 0xFF) + fx * (1 - fy) * ((b >> shift) & 0xFF) +
                         (1 - fx) * fy * ((c >> shift) & 0xFF) + fx * fy * ((d >> shift) & 0xFF);
        v |= std::uint32_t(std::clamp(s, 0.0, 255.0)) << shift;
    }
    return v;
}

// Brings a coordinate into [0, size); true when it had to be wrapped.
inline bool WrapCoordinate(double& v, int size) {
    bool wrapped = false;
    while (v < 0) {
        v += size;
        wrapped = true;
    }
    while (v >= size) {
        v -= size;
        wrapped = true;
    }
    return wrapped;
}

} // namespace

void ResampleShiftScale(std::uint32_t* plane, std::uint32_t* source, const EdfFrameGeometry& frame,
                        const EdfFrameWarp& warp, EdfWorkerPool& workers) {
    const std::size_t cells = frame.paddedCells();
    std::memcpy(source, plane, cells * 4);
    std::fill(plane, plane + cells, kStateOutside << 24);
    const int margin = frame.margin, paddedWidth = frame.paddedWidth;
    std::vector<SourceStep> columns(static_cast<std::size_t>(paddedWidth));
    for (int x = 0; x < paddedWidth; ++x)
        columns[std::size_t(x)] = SourceOf(x, warp.dx, paddedWidth, warp.scale, margin, frame.width);
    workers.Run([&](int k, int N) {
        for (int y = margin + k; y < margin + frame.height; y += N) {
            const SourceStep row = SourceOf(y, warp.dy, frame.paddedHeight, warp.scale, margin, frame.height);
            const std::int64_t rowFraction = row.fraction;
            const std::uint32_t* sourceRow = source + std::size_t(row.cell) * paddedWidth;
            const std::uint32_t* nextSourceRow = sourceRow + paddedWidth;
            std::uint32_t* dst = plane + std::size_t(y) * paddedWidth;
            for (int x = margin; x < margin + frame.width; ++x) {
                const SourceStep& column = columns[std::size_t(x)];
                const int sourceColumn = column.cell;
                const std::uint32_t a = sourceRow[sourceColumn], b = sourceRow[sourceColumn + 1],
                                    c = nextSourceRow[sourceColumn], d = nextSourceRow[sourceColumn + 1];
                std::uint32_t state = ((a | b | c | d) >> 24) & 0xFF;
                if (row.outside || column.outside)
                    state |= kStateOutside;
                dst[x] = BilinearFixed(a, b, c, d, column.fraction, rowFraction) | (state << 24);
            }
        }
    });
}

void RotatePlaneNearest(const std::uint32_t* source, std::uint32_t* target, int width, int height,
                        double angle, EdfWorkerPool& workers) {
    const int c = int(std::cos(angle) * 2048.0);
    const int s = int(std::sin(angle) * 2048.0);
    const int halfWidth = width / 2, halfHeight = height / 2;
    workers.Run([&](int k, int N) {
        for (int x = k; x < width; x += N) {
            const int X2 = 2 * x - 2 * halfWidth + 1;
            for (int y = 0; y < height; ++y) {
                const int Y2 = 2 * y - 2 * halfHeight + 1;
                const int sx = Wrap(halfWidth + ((X2 * c + Y2 * s + 1024) >> 12), width);
                const int sy = Wrap(halfHeight + ((Y2 * c - X2 * s + 1024) >> 12), height);
                target[std::size_t(y) * width + x] = source[std::size_t(sy) * width + sx];
            }
        }
    });
}

void ResampleRotated(std::uint32_t* plane, std::uint32_t* source, int width, int height,
                     const EdfRotatedWarp& warp, EdfWorkerPool& workers) {
    std::memcpy(source, plane, std::size_t(width) * height * 4);
    const double inverseScale = 1.0 / (double(warp.scaleCode) / 10000.0);
    const double angle = double(36000 - warp.angleCode) * 6.28318 / 36000.0;
    const double sine = std::sin(angle), cosine = std::cos(angle);
    const int cx = warp.centreX, cy = warp.centreY;
    workers.Run([&](int k, int N) {
        for (int x = k; x < width; x += N) {
            const double offsetX = double(x - cx) * inverseScale;
            for (int y = 0; y < height; ++y) {
                const double offsetY = double(y - cy) * inverseScale;
                double sourceX = offsetY * sine + offsetX * cosine + cx - warp.dx;
                double sourceY = offsetY * cosine - offsetX * sine + cy - warp.dy;
                const bool wrappedX = WrapCoordinate(sourceX, width);
                const bool wrappedY = WrapCoordinate(sourceY, height);
                const int column = std::min(int(sourceX), width - 1),
                          row = std::min(int(sourceY), height - 1);
                const int nextColumn = column + 1 == width ? 0 : column + 1,
                          nextRow = row + 1 == height ? 0 : row + 1;
                const std::uint32_t a = source[std::size_t(row) * width + column],
                                    b = source[std::size_t(row) * width + nextColumn],
                                    c = source[std::size_t(nextRow) * width + column],
                                    d = source[std::size_t(nextRow) * width + nextColumn];
                const std::uint32_t state =
                    wrappedX || wrappedY ? kStateOutside : (((a | b | c | d) >> 24) & 0xFF);
                plane[std::size_t(y) * width + x] =
                    BilinearDouble(a, b, c, d, sourceX - column, sourceY - row) | (state << 24);
            }
        }
    });
}
