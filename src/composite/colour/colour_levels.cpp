/*
 * Folds the linear stretch and the gamma curve into one table, so that each pixel byte then costs
 * a single lookup, done in parallel over bands of rows.
 */
#include "composite/colour/colour_levels.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t ClampToByte(double v) {
    return std::uint8_t(std::clamp(v, 0.0, 255.0));
}

} // namespace

LevelTable BuildLevelTable(const ChannelLevels& levels) {
    const double kc = (levels.contrast - 50) * 96.0 / 50;
    const double kb = (levels.brightness - 50) * 128.0 / 50;
    const double g = levels.gamma;
    // Setting 50 gives 1.55 - 5.55 + 5 = 1, a straight line; 0 gives 5, which darkens, and 100
    // gives 0.1, which brightens.
    const double exponent = g * g * 0.00062 - g * 0.111 + 5;
    LevelTable linear{};
    LevelTable power{};
    for (int i = 0; i < 256; ++i) {
        // At contrast 100 kc is 96, so with neutral brightness the inputs 96 to 159 spread over 0
        // to 255.
        linear[i] = ClampToByte((i + kb - kc) * 255 / (255 - 2 * kc) + 0.5);
        power[i] = ClampToByte(std::pow(i / 255.0, exponent) * 255 + 0.5);
    }
    LevelTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = power[linear[i]];
    return table;
}

bool ApplyLevelAdjustment(PackedDib& image, const ChannelLevels& levels) {
    if (image.empty() || (image.bitCount() != 8 && image.bitCount() != 24))
        return false;
    const LevelTable table = BuildLevelTable(levels);
    const std::size_t rowBytes = std::size_t(image.width()) * (image.bitCount() / 8);
    cv::parallel_for_(cv::Range(0, std::max(image.height(), 0)), [&](const cv::Range& band) {
        for (int y = band.start; y < band.end; ++y) {
            std::uint8_t* row = image.row(y);
            for (std::size_t x = 0; x < rowBytes; ++x)
                row[x] = table[row[x]];
        }
    });
    return true;
}
