#include "composite/edf_colour_equalisation.h"

#include "composite/edf_cells.h"
#include "composite/edf_worker_pool.h"

#include <algorithm>
#include <vector>

namespace {

// A channel's value after the gain (6 fraction bits), clipped at 255.
struct ChannelTables {
    std::uint8_t value[3][256];
    bool identity = true; // every gain is one: the cells stay as they are

    ChannelTables(const EdfChannelSums& sums, const EdfChannelSums& reference) {
        for (int c = 0; c < 3; ++c) {
            const std::uint64_t gain = (64 * reference[c] + sums[c] / 2) / sums[c];
            identity = identity && gain == 64;
            for (int v = 0; v < 256; ++v)
                value[c][v] = std::uint8_t(std::min<std::uint64_t>(255, std::uint64_t(v) * gain / 64));
        }
    }
};

// Each channel clips at 255 on its own, as an overexposed highlight does. Scaling the pixel down to
// keep the ratios of the gained channels instead carries unequal gains into highlights: white,
// clipped in every frame, turns pink where red gains most.
std::uint32_t ScaleCell(std::uint32_t cell, const ChannelTables& tables) {
    const std::uint32_t r = (cell >> 16) & 0xFF, g = (cell >> 8) & 0xFF, b = cell & 0xFF;
    return (cell & 0xFF000000u) | (std::uint32_t(tables.value[0][r]) << 16) |
           (std::uint32_t(tables.value[1][g]) << 8) | tables.value[2][b];
}

void ScaleCells(std::uint32_t* cells, std::size_t count, const ChannelTables& tables) {
    for (std::size_t k = 0; k < count; ++k)
        cells[k] = ScaleCell(cells[k], tables);
}

// Calls visit(point, cell) for every point of the sparse grid over the padded plane, in rows.
template <typename Visit> void ForEachSamplePoint(const EdfFrameGeometry& frame, Visit visit) {
    const int stepX = frame.paddedWidth / 100 + 1;
    const int stepY = frame.paddedHeight / 100 + 1;
    std::size_t point = 0;
    for (int y = 0; y < frame.paddedHeight; y += stepY)
        for (int x = 0; x < frame.paddedWidth; x += stepX)
            visit(point++, frame.cell(x, y));
}

// The grid points no frame has from outside its picture (one byte each: 1 shared); empty when
// cancelled or a plane could not be had.
std::vector<std::uint8_t> SharedSamplePoints(const EdfStepContext& step, int frameCount) {
    std::vector<std::uint8_t> shared;
    ForEachSamplePoint(step.frame, [&](std::size_t, std::size_t) { shared.push_back(1); });
    for (int i = 0; i < frameCount; ++i) {
        if (!step.running())
            return {};
        const std::uint32_t* cells = step.planes.Acquire(i);
        if (cells == nullptr)
            return {};
        ForEachSamplePoint(step.frame, [&](std::size_t point, std::size_t cell) {
            if (((cells[cell] >> 24) & kStateOutside) != 0)
                shared[point] = 0;
        });
        step.planes.ReleaseKept(i);
    }
    return shared;
}

} // namespace

EdfChannelSums SampleChannelSums(const std::uint32_t* cells, const EdfFrameGeometry& frame,
                                 const std::vector<std::uint8_t>* shared) {
    EdfChannelSums sums{0, 0, 0};
    ForEachSamplePoint(frame, [&](std::size_t point, std::size_t cell) {
        if (shared != nullptr && (*shared)[point] == 0)
            return;
        const std::uint32_t v = cells[cell];
        sums[0] += (v >> 16) & 0xFF;
        sums[1] += (v >> 8) & 0xFF;
        sums[2] += v & 0xFF;
    });
    for (auto& s : sums)
        s = std::max<std::uint64_t>(s, 1);
    return sums;
}

void ScaleChannels(std::uint32_t* cells, std::size_t count, const EdfChannelSums& sums,
                   const EdfChannelSums& reference) {
    ScaleCells(cells, count, ChannelTables(sums, reference));
}

void EqualizeFrameColours(const EdfStepContext& step, int frameCount, EdfEqualisationArea area) {
    if (frameCount < 1)
        return;
    std::vector<std::uint8_t> shared;
    if (area == EdfEqualisationArea::SharedView) {
        shared = SharedSamplePoints(step, frameCount);
        if (!step.running())
            return;
        if (std::find(shared.begin(), shared.end(), std::uint8_t(1)) == shared.end())
            shared.clear();
    }
    std::vector<EdfChannelSums> sums(std::size_t(frameCount), {0, 0, 0});
    for (int i = 0; i < frameCount; ++i) {
        if (!step.running())
            return;
        const std::uint32_t* cells = step.planes.Acquire(i);
        if (cells == nullptr)
            continue;
        sums[std::size_t(i)] = SampleChannelSums(cells, step.frame, shared.empty() ? nullptr : &shared);
        step.planes.ReleaseKept(i);
    }
    const EdfChannelSums& reference = sums[std::size_t(frameCount - 1)];
    for (int i = 0; i < frameCount; ++i) {
        if (!step.running())
            return;
        // The last frame, and any other lit alike, keeps its cells.
        const ChannelTables tables(sums[std::size_t(i)], reference);
        if (tables.identity)
            continue;
        std::uint32_t* cells = step.planes.Acquire(i);
        if (cells == nullptr)
            continue;
        const std::size_t count = step.frame.paddedCells();
        step.workers.Run([&](int k, int n) {
            const auto [begin, end] = EdfCellsOfWorker(count, k, n);
            ScaleCells(cells + begin, end - begin, tables);
        });
        step.planes.ReleaseKept(i);
    }
}
