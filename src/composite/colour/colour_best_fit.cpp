/*
 * Derives brightness and contrast from how an image's luminance is distributed. The histogram is
 * built first, then scanned from both ends to find where the darkest and brightest hundredth of
 * the pixels stop, and the two levels found become slider values around 50.
 */
#include "composite/colour/colour_best_fit.h"

#include <algorithm>

namespace {

int Luminance(int red, int green, int blue) {
    // Adding 0.5 makes the truncating cast round; white reaches 255.5, which the clamp brings back
    // to 255.
    const double v = green * 0.587 + red * 0.299 + blue * 0.114 + 0.5;
    return int(std::clamp(v, 0.0, 255.0));
}

} // namespace

bool BuildLuminanceHistogram(const PackedDib& image, LuminanceHistogram& counts) {
    counts.fill(0);
    if (image.empty() || (image.bitCount() != 8 && image.bitCount() != 24))
        return false;
    const int w = image.width();
    if (image.bitCount() == 8) {
        std::array<int, 256> levelOf{};
        const RGBQUAD* palette = image.colorTable();
        const std::uint32_t entries = std::min<std::uint32_t>(image.colorCount(), 256);
        // Indices beyond the colour table keep level 0 and count as black.
        for (std::uint32_t i = 0; i < entries; ++i)
            levelOf[i] = Luminance(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        for (int y = 0; y < image.height(); ++y) {
            const std::uint8_t* row = image.row(y);
            for (int x = 0; x < w; ++x)
                ++counts[levelOf[row[x]]];
        }
        return true;
    }
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* p = image.row(y);
        for (int x = 0; x < w; ++x, p += 3)
            ++counts[Luminance(p[2], p[1], p[0])];
    }
    return true;
}

ChannelLevels BestFitLevels(const PackedDib& image) {
    LuminanceHistogram counts;
    if (!BuildLuminanceHistogram(image, counts))
        return {};
    // For 100 x 100 pixels the threshold is 100, so each scan stops at the level holding its 101st
    // pixel.
    const auto threshold = std::uint64_t(image.width() * 0.01 * image.height());
    int lo = 0;
    for (std::uint64_t sum = 0; lo < 256; ++lo) {
        sum += counts[lo];
        if (sum > threshold)
            break;
    }
    int hi = 255;
    for (std::uint64_t sum = 0; hi >= 0; --hi) {
        sum += counts[hi];
        if (sum > threshold)
            break;
    }
    // A nearly flat image would be stretched into noise; 0 and 255 yield 50 for both values.
    if (hi - lo < 10) {
        lo = 0;
        hi = 255;
    }
    ChannelLevels levels;
    // With lo 40 and hi 140, brightness is 37 * 50 / 128 + 50 = 64 and contrast 77 * 50 / 96 + 50
    // = 90.
    levels.brightness = std::clamp(int((255 - lo - hi) / 2 * 50 * 0.0078125 + 50), 0, 100);
    levels.contrast = std::clamp(int((255 + lo - hi) / 2 * 50 / 96.0 + 50), 0, 100);
    levels.gamma = 50;
    return levels;
}
