/*
 * Stretches a frame's colours linearly through one 256-entry table shared by the three channels.
 * Workers first count levels into separate histograms, these are summed and turned into the table,
 * and a second parallel run writes the mapped colours into the result plane. The table must be
 * complete before that second run starts.
 */
#include "composite/edf_contrast_stretch.h"

#include "composite/edf_cells.h"
#include "composite/edf_worker_pool.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Histogram = std::array<std::int64_t, 256>;

// Adds three counts per cell, one for each colour byte; the state byte is not counted.
void CountLevels(const std::uint32_t* frame, std::size_t cells, Histogram& histogram) {
    for (std::size_t e = 0; e < cells; ++e) {
        ++histogram[frame[e] & 0xFF];
        ++histogram[(frame[e] >> 8) & 0xFF];
        ++histogram[(frame[e] >> 16) & 0xFF];
    }
}

// The stretched value of every level.
std::array<std::uint32_t, 256> StretchTable(const Histogram& histogram, std::size_t cells, int amount) {
    const std::int64_t d = std::int64_t(cells) / 1000 + 10;
    // 256 stands for no level above the threshold; black then becomes `amount`.
    int firstLevel = 256;
    for (int v = 0; v < 256; ++v)
        if (histogram[v] > d) {
            firstLevel = v;
            break;
        }
    int white = 255;
    while (white > d && histogram[white] == 0)
        --white;
    // With amount 10 and first level 3, black is min(10, 5 + 3) = 8. If white is 255, the range is
    // 255 - 5 - 8 = 242, so level 8 maps to 0, 100 to 96 and 250 to 255.
    const int black = std::min(amount, amount / 2 + firstLevel);
    const double range = double(white) - double((amount + 1) / 2) - double(black);
    const double gain = range != 0.0 ? 255.0 / range : 255.0;
    std::array<std::uint32_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = std::uint32_t(std::clamp<std::int64_t>(std::int64_t((double(v) - black) * gain), 0, 255));
    return table;
}

void ApplyStretch(const std::array<std::uint32_t, 256>& table, const std::uint32_t* frame,
                  std::uint32_t* result, std::size_t cells) {
    for (std::size_t k = 0; k < cells; ++k) {
        const std::uint32_t v = frame[k];
        // The state byte is read from the result, so that plane must already hold its states.
        result[k] = (result[k] & kCellState) | (table[(v >> 16) & 0xFF] << 16) |
                    (table[(v >> 8) & 0xFF] << 8) | table[v & 0xFF];
    }
}

} // namespace

void StretchContrast(const EdfStepContext& step, int frame, int amount) {
    const EdfPlaneLease source(step.planes, frame);
    const EdfPlaneLease result(step.planes, kPlaneResult);
    if (!source || !result)
        return;
    const std::size_t cells = step.frame.paddedCells();
    // Counts are kept per worker and added, so the table does not depend on the worker count.
    Histogram perWorker[kEdfMaxWorkers] = {};
    step.workers.Run([&](int k, int n) {
        const auto [begin, end] = EdfCellsOfWorker(cells, k, n);
        CountLevels(source.cells() + begin, end - begin, perWorker[k]);
    });
    Histogram histogram{};
    for (const Histogram& part : perWorker)
        for (int v = 0; v < 256; ++v)
            histogram[v] += part[v];
    const auto table = StretchTable(histogram, cells, amount);
    step.workers.Run([&](int k, int n) {
        const auto [begin, end] = EdfCellsOfWorker(cells, k, n);
        ApplyStretch(table, source.cells() + begin, result.cells() + begin, end - begin);
    });
}
