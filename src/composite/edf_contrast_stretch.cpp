#include "composite/edf_contrast_stretch.h"

#include "composite/edf_cells.h"

#include <algorithm>

void StretchContrast(const std::uint32_t* frame, std::uint32_t* result, std::size_t cells, int amount) {
    std::int64_t histogram[256] = {};
    for (std::size_t e = 0; e < cells; ++e) {
        ++histogram[frame[e] & 0xFF];
        ++histogram[(frame[e] >> 8) & 0xFF];
        ++histogram[(frame[e] >> 16) & 0xFF];
    }
    const std::int64_t d = std::int64_t(cells) / 1000 + 10;
    int firstLevel = 256;
    for (int v = 0; v < 256; ++v)
        if (histogram[v] > d) {
            firstLevel = v;
            break;
        }
    int white = 255;
    while (white > d && histogram[white] == 0)
        --white;
    const int black = std::min(amount, amount / 2 + firstLevel);
    const double range = double(white) - double((amount + 1) / 2) - double(black);
    const double gain = range != 0.0 ? 255.0 / range : 255.0;
    auto stretch = [&](std::uint32_t v) {
        return std::uint32_t(std::clamp<std::int64_t>(std::int64_t((double(v) - black) * gain), 0, 255));
    };
    for (std::size_t k = 0; k < cells; ++k) {
        const std::uint32_t v = frame[k];
        result[k] = (result[k] & kCellState) | (stretch((v >> 16) & 0xFF) << 16) |
                    (stretch((v >> 8) & 0xFF) << 8) | stretch(v & 0xFF);
    }
}

void StretchContrast(const EdfStepContext& step, int frame, int amount) {
    const EdfPlaneLease source(step.planes, frame);
    const EdfPlaneLease result(step.planes, kPlaneResult);
    if (source && result)
        StretchContrast(source.cells(), result.cells(), step.frame.paddedCells(), amount);
}
