/*
 * Scores how far a candidate picture differs from a reference under a trial shift and scale; a
 * lower sum is a better match. Both cost functions reject a trial that is out of range first, then
 * share the grid rows among the pool's workers, map each reference cell back to a candidate cell
 * and add up the colour differences. Each worker fills its own slot, and the slots are added once
 * the run is over.
 */
#include "composite/edf_align_cost.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

// The top byte is ignored. Division truncates per channel, so a difference of 3 adds 0, 4 adds 1
// and 255 adds 4064.
inline std::int64_t CellCost(std::uint32_t a, std::uint32_t b) {
    std::int64_t sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += d * d / 16;
    }
    return sum;
}

bool ShiftOutOfRange(int width, int height, int dx, int dy, float scale) {
    const float inverse = 1.0f / scale;
    return dx > width / 8 || dx < -(width / 8) || dy > height / 8 || dy < -(height / 8) || inverse > 1.05f ||
           inverse < 0.95f;
}

// The worker sums, added in worker order so that the total does not depend on the worker count.
using WorkerSums = std::array<std::int64_t, kEdfMaxWorkers>;

std::int64_t Total(const WorkerSums& sums) {
    return sums[0] + sums[1] + sums[2] + sums[3];
}

} // namespace

std::int64_t ShiftScaleCost(const std::uint32_t* candidate, const std::uint32_t* reference, int width,
                            int height, int dx, int dy, float scale, EdfWorkerPool& workers) {
    // The value for a rejected trial, 2^60, stays above any real sum: a cell adds at most 12192,
    // over fewer than 1500 x 1500 cells.
    if (ShiftOutOfRange(width, height, dx, dy, scale))
        return kEdfAlignOutOfRange;
    const float inverse = 1.0f / scale;
    const int centreX = width / 2, centreY = height / 2;
    const int columnLow = (width - width / 32) / 16, columnHigh = (width - width / 32) * 15 / 16;
    const int rowLow = height / 16, rowHigh = height * 15 / 16;
    const int stepX = std::max(2, width / 1000), stepY = std::max(2, height / 1000);
    std::vector<int> columnMap;
    // A column's mapping is the same in every row, so it is worked out once; the row loop must
    // step through i identically for c to match. At width 1600, dx 10 and scale 1, column 110
    // reads 100.
    for (int i = width / 32; i < width - width / 32; i += stepX)
        columnMap.push_back(std::clamp(int(float(i - dx - centreX) * inverse + float(centreX) + 0.5f),
                                       columnLow, columnHigh));
    // Zeroed because Total reads all four slots, even those no worker fills.
    WorkerSums partial{};
    workers.Run([&](int k, int N) {
        std::int64_t sum = 0;
        int row = 0;
        for (int r = height / 32; r < height - height / 32; r += stepY, ++row) {
            // Counts grid rows, not r: with a step of 2 and two workers, r % N would hand every
            // row to one worker.
            if (row % N != k)
                continue;
            const int u =
                std::clamp(int(float(r - dy - centreY) * inverse + float(centreY) + 0.5f), rowLow, rowHigh);
            const std::uint32_t* referenceRow = reference + std::size_t(r) * width;
            const std::uint32_t* candidateRow = candidate + std::size_t(u) * width;
            int c = 0;
            for (int i = width / 32; i < width - width / 32; i += stepX, ++c)
                sum += CellCost(referenceRow[i], candidateRow[columnMap[std::size_t(c)]]);
        }
        partial[std::size_t(k)] = sum;
    });
    return Total(partial);
}

std::int64_t DiscShiftScaleCost(const std::uint32_t* candidate, const std::uint32_t* reference, int width,
                                int height, int dx, int dy, float scale, EdfWorkerPool& workers) {
    if (ShiftOutOfRange(width, height, dx, dy, scale))
        return kEdfAlignOutOfRange;
    const float inverse = 1.0f / scale;
    const int centreX = width / 2 - width / 32, centreY = height / 2 - height / 32;
    // The shorter side sets the radius: 1600 x 1200 gives centre (750, 563) and radius 488, so the
    // rows start at 75.
    const int radius = height < width ? centreY - height / 16 : centreX - width / 16;
    const int columnHigh = (centreX + radius) * 17 / 16, rowHigh = (centreY + radius) * 17 / 16;
    const int stepX = std::max(2, width / 1000), stepY = std::max(2, height / 1000);
    WorkerSums partial{};
    workers.Run([&](int k, int N) {
        std::int64_t sum = 0;
        int row = 0;
        for (int r = centreY - radius; r < centreY + radius; r += stepY, ++row) {
            if (row % N != k)
                continue;
            const int u =
                std::clamp(int(float(r - dy - height / 2) * inverse + float(height / 2) + 0.5f), 2, rowHigh);
            const std::uint32_t* referenceRow = reference + std::size_t(r) * width;
            const std::uint32_t* candidateRow = candidate + std::size_t(u) * width;
            for (int i = centreX - radius; i < centreX + radius; i += stepX) {
                if ((r - centreY) * (r - centreY) + (i - centreX) * (i - centreX) > radius * radius)
                    continue;
                const int t = std::clamp(int(float(i - dx - width / 2) * inverse + float(width / 2) + 0.5f),
                                         2, columnHigh);
                sum += CellCost(referenceRow[i], candidateRow[t]);
            }
        }
        partial[std::size_t(k)] = sum;
    });
    return Total(partial);
}
