#include "composite/edf_align_resample.h"

#include "composite/edf_affine_warp.h"
#include "composite/edf_cells.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Whether every cell of the frame's place in rows [firstRow, endRow) has the state `first`.
bool SameState(const std::uint32_t* plane, const EdfFrameGeometry& frame, std::uint32_t first, int firstRow,
               int endRow) {
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint32_t* row = plane + frame.cell(frame.margin, frame.margin + y);
        std::uint32_t differ = 0;
        for (int x = 0; x < frame.width; ++x)
            differ |= (row[x] & kCellState) ^ first;
        if (differ != 0)
            return false;
    }
    return true;
}

// Whether target column x of row y maps to a point that shows the frame: within half a pixel of
// its outermost centres.
struct Inside {
    const cv::Matx23d& map;
    double lastColumn, lastRow;

    bool operator()(int x, int y) const {
        const double u = map(0, 0) * x + map(0, 1) * y + map(0, 2);
        const double v = map(1, 0) * x + map(1, 1) * y + map(1, 2);
        return !(u < -0.5 || v < -0.5 || u > lastColumn + 0.5 || v > lastRow + 0.5);
    }
};

// The columns [first, end) of row y that show the frame. Each bound is a straight line in x and
// the rounded products grow (or shrink) with x, so the columns form one run: one of them is found
// from the solved bounds (or, in a row where that fails, by trying each), and the run's ends by
// halving with the same test the per-cell marking makes.
std::pair<int, int> InsideRun(const Inside& inside, int y, int width) {
    double low = 0, high = width - 1;
    bool none = false;
    const auto limit = [&](double slope, double at0, double lo, double hi) {
        if (slope == 0) {
            // The test's own value along the whole row.
            none = none || at0 < lo || at0 > hi;
            return;
        }
        double a = (lo - at0) / slope, b = (hi - at0) / slope;
        if (a > b)
            std::swap(a, b);
        low = std::max(low, a);
        high = std::min(high, b);
    };
    limit(inside.map(0, 0), inside.map(0, 1) * y + inside.map(0, 2), -0.5, inside.lastColumn + 0.5);
    limit(inside.map(1, 0), inside.map(1, 1) * y + inside.map(1, 2), -0.5, inside.lastRow + 0.5);
    if (none)
        return {0, 0};
    int some = -1;
    if (std::isfinite(low) && std::isfinite(high) && low <= high) {
        const double middle = std::clamp(std::round((low + high) / 2), 0.0, double(width - 1));
        if (inside(int(middle), y))
            some = int(middle);
    }
    for (int x = 0; some < 0 && x < width; ++x)
        if (inside(x, y))
            some = x;
    if (some < 0)
        return {0, 0};
    int lo = 0, hi = some; // hi inside
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (inside(mid, y))
            hi = mid;
        else
            lo = mid + 1;
    }
    const int first = hi;
    lo = some;
    hi = width - 1; // lo inside
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (inside(mid, y))
            lo = mid;
        else
            hi = mid - 1;
    }
    return {first, lo + 1};
}

// Every cell takes the state of its nearest source cell, and cells mapped from outside the frame
// are marked outside.
void MarkStates(std::uint32_t* plane, const std::uint32_t* source, const EdfFrameGeometry& frame,
                const cv::Matx23d& map, int shared, int firstRow, int endRow) {
    const Inside inside{map, double(frame.width - 1), double(frame.height - 1)};
    for (int y = firstRow; y < endRow; ++y) {
        std::uint32_t* dst = plane + frame.cell(frame.margin, frame.margin + y);
        if (shared >= 0) {
            // One state: the run that shows the frame keeps it, the rest is outside as well.
            const auto [first, end] = InsideRun(inside, y, frame.width);
            const std::uint32_t in = std::uint32_t(shared) << 24, out = std::uint32_t(shared | kStateOutside)
                                                                        << 24;
            for (int x = 0; x < frame.width; ++x)
                dst[x] = (dst[x] & kCellColour) | (x >= first && x < end ? in : out);
            continue;
        }
        for (int x = 0; x < frame.width; ++x) {
            const double u = map(0, 0) * x + map(0, 1) * y + map(0, 2);
            const double v = map(1, 0) * x + map(1, 1) * y + map(1, 2);
            const int column = int(std::lround(std::clamp(u, 0.0, inside.lastColumn)));
            const int row = int(std::lround(std::clamp(v, 0.0, inside.lastRow)));
            std::uint32_t state = source[frame.cell(frame.margin + column, frame.margin + row)] >> 24;
            if (!inside(x, y))
                state |= kStateOutside;
            dst[x] = (dst[x] & kCellColour) | (state << 24);
        }
    }
}

// The plane's margin around the frame's place, in plane rows [firstRow, endRow).
void FillMargin(std::uint32_t* plane, const EdfFrameGeometry& frame, std::uint32_t value, int firstRow,
                int endRow) {
    const int right = frame.margin + frame.width;
    for (int y = firstRow; y < endRow; ++y) {
        std::uint32_t* row = plane + frame.cell(0, y);
        if (y < frame.margin || y >= frame.margin + frame.height) {
            std::fill(row, row + frame.paddedWidth, value);
        } else {
            std::fill(row, row + frame.margin, value);
            std::fill(row + right, row + frame.paddedWidth, value);
        }
    }
}

} // namespace

void ResampleAffine(std::uint32_t* plane, std::uint32_t* source, const EdfFrameGeometry& frame,
                    const cv::Matx23d& map, EdfWorkerPool& workers) {
    // The copy, the margin and the state check are shared out as well: on the job's thread alone
    // the other core waited for them on every frame.
    const std::uint32_t firstState = plane[frame.cell(frame.margin, frame.margin)] & kCellState;
    std::atomic<bool> differs = false;
    workers.Run([&](int k, int n) {
        const EdfRowsOfWorker rows(0, frame.paddedHeight, k, n);
        const int first = *rows.begin(), end = *rows.end();
        const std::size_t from = std::size_t(first) * std::size_t(frame.paddedWidth),
                          to = std::size_t(end) * std::size_t(frame.paddedWidth);
        std::memcpy(source + from, plane + from, (to - from) * 4);
        FillMargin(plane, frame, kStateOutside << 24, first, end);
        const EdfRowsOfWorker inner(0, frame.height, k, n);
        if (!SameState(plane, frame, firstState, *inner.begin(), *inner.end()))
            differs.store(true, std::memory_order_relaxed);
    });
    const int shared = differs.load() ? -1 : int(firstState >> 24);
    const std::size_t stride = std::size_t(frame.paddedWidth) * 4;
    const cv::Rect inner(frame.margin, frame.margin, frame.width, frame.height);
    const cv::Mat from = cv::Mat(frame.paddedHeight, frame.paddedWidth, CV_8UC4, source, stride)(inner);
    cv::Mat to = cv::Mat(frame.paddedHeight, frame.paddedWidth, CV_8UC4, plane, stride)(inner);
    workers.Run([&](int k, int n) {
        const EdfRowsOfWorker rows(0, frame.height, k, n);
        const int first = *rows.begin(), end = *rows.end();
        // Cubic interpolation keeps more of the frame's sharpness than bilinear; the state byte it
        // interpolates as well is set again after.
        EdfWarpBytesBicubic(from, to, map, first, end);
        MarkStates(plane, source, frame, map, shared, first, end);
    });
}

void FillOutsideFrom(std::uint32_t* plane, const std::uint32_t* reference, const EdfFrameGeometry& frame,
                     EdfWorkerPool& workers) {
    workers.Run([&](int k, int n) {
        const EdfRowsOfWorker rows(0, frame.height, k, n);
        for (int y = *rows.begin(); y < *rows.end(); ++y) {
            const std::size_t start = frame.cell(frame.margin, frame.margin + y);
            std::uint32_t* row = plane + start;
            const std::uint32_t* from = reference + start;
            for (int x = 0; x < frame.width; ++x)
                if (((row[x] >> 24) & kStateOutside) != 0)
                    row[x] = (row[x] & kCellState) | (from[x] & kCellColour);
        }
    });
}
