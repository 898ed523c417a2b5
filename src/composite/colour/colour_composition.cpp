#include "composite/colour/colour_composition.h"

#include "image/grey_table.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using ComponentTable = std::array<std::uint8_t, 256>;

// round(dye x level / 255) for every level, after the channel's own level table.
ComponentTable DyedComponent(int dye, const LevelTable& levels) {
    ComponentTable table{};
    for (int s = 0; s < 256; ++s)
        table[s] = std::uint8_t((dye * levels[s] * 2 + 255) / 510);
    return table;
}

// What one source pixel value adds to blue, green and red. An 8-bit source goes through its colour
// table after the levels (the levels act on the index); a 24-bit one through the tables per byte.
struct PixelContribution {
    std::array<ComponentTable, 3> perByte{};                 // blue, green, red of a 24-bit pixel
    std::array<std::array<std::uint8_t, 3>, 256> perIndex{}; // blue, green, red of an 8-bit index
};

PixelContribution ContributionOf(const CompositeChannel& channel, const LevelTable& levels) {
    const int dye[3] = {int(GetBValue(channel.dye)), int(GetGValue(channel.dye)),
                        int(GetRValue(channel.dye))};
    PixelContribution c;
    for (int k = 0; k < 3; ++k)
        c.perByte[k] = DyedComponent(dye[k], levels);
    const PackedDib& image = *channel.image;
    if (image.bitCount() == 8) {
        LevelTable identity{};
        for (int i = 0; i < 256; ++i)
            identity[i] = std::uint8_t(i);
        std::array<ComponentTable, 3> plain{};
        for (int k = 0; k < 3; ++k)
            plain[k] = DyedComponent(dye[k], identity);
        const RGBQUAD* palette = image.colorTable();
        const std::uint32_t entries = std::min<std::uint32_t>(image.colorCount(), 256);
        for (int i = 0; i < 256; ++i) {
            const int index = levels[i];
            const RGBQUAD q = std::uint32_t(index) < entries ? palette[index] : RGBQUAD{0, 0, 0, 0};
            c.perIndex[i] = {plain[0][q.rgbBlue], plain[1][q.rgbGreen], plain[2][q.rgbRed]};
        }
    }
    return c;
}

std::uint8_t SaturatingAdd(std::uint8_t a, std::uint8_t b) {
    const unsigned s = unsigned(a) + b;
    return std::uint8_t(s > 255 ? 255 : s);
}

} // namespace

bool QualifiesForColourComposite(const PackedDib& image) {
    if (image.empty() || image.width() <= 0 || image.height() <= 0 || image.header()->biCompression != BI_RGB)
        return false;
    if (image.bitCount() == 24)
        return true;
    return image.bitCount() == 8 && HasIdentityGreyTable(image);
}

PackedDib CreateCompositeImage(int width, int height) {
    return PackedDib::Create(width, height, 24);
}

void AddChannel(PackedDib& composite, const CompositeChannel& channel, const CompositeGlobals& globals) {
    if (composite.empty() || !channel.image || channel.image->empty())
        return;
    const PackedDib& source = *channel.image;
    const int w = composite.width();
    const int h = composite.height();
    if (source.width() != w || source.height() != h || (source.bitCount() != 8 && source.bitCount() != 24))
        return;
    const std::int64_t x0 = std::int64_t(globals.offsetX) + channel.offsetX;
    const std::int64_t y0 = std::int64_t(globals.offsetY) + channel.offsetY;
    const int rowFirst = int(std::max<std::int64_t>(y0, 0));
    const int rowEnd = int(std::min<std::int64_t>(h, h + y0));
    const int colFirst = int(std::max<std::int64_t>(x0, 0));
    const int colEnd = int(std::min<std::int64_t>(w, w + x0));
    if (rowFirst >= rowEnd || colFirst >= colEnd)
        return;
    const bool levelled = !globals.raw && !channel.levels.IsNeutral();
    const LevelTable levels = BuildLevelTable(levelled ? channel.levels : ChannelLevels{});
    const PixelContribution contribution = ContributionOf(channel, levels);
    const bool grey = source.bitCount() == 8;
    const int shiftX = int(x0);
    const int shiftY = int(y0);

    cv::parallel_for_(cv::Range(rowFirst, rowEnd), [&](const cv::Range& band) {
        for (int i = band.start; i < band.end; ++i) {
            std::uint8_t* out = composite.row(i) + std::size_t(colFirst) * 3;
            const std::uint8_t* in = source.row(i - shiftY);
            if (grey) {
                in += colFirst - shiftX;
                for (int j = colFirst; j < colEnd; ++j, out += 3, ++in) {
                    const auto& add = contribution.perIndex[*in];
                    out[0] = SaturatingAdd(out[0], add[0]);
                    out[1] = SaturatingAdd(out[1], add[1]);
                    out[2] = SaturatingAdd(out[2], add[2]);
                }
            } else {
                in += std::size_t(colFirst - shiftX) * 3;
                for (int j = colFirst; j < colEnd; ++j, out += 3, in += 3) {
                    out[0] = SaturatingAdd(out[0], contribution.perByte[0][in[0]]);
                    out[1] = SaturatingAdd(out[1], contribution.perByte[1][in[1]]);
                    out[2] = SaturatingAdd(out[2], contribution.perByte[2][in[2]]);
                }
            }
        }
    });
}

void ComposeChannels(PackedDib& composite, const std::vector<CompositeChannel>& channels,
                     const CompositeGlobals& globals, double& calibration) {
    if (composite.empty())
        return;
    std::memset(composite.bits(), 0, dib_image_size(*composite.header()));
    bool first = true;
    for (const CompositeChannel& channel : channels) {
        if (!channel.listed || !channel.visible)
            continue;
        if (first)
            calibration = channel.calibration;
        first = false;
        AddChannel(composite, channel, globals);
    }
    if (!globals.raw && !globals.levels.IsNeutral())
        ApplyLevelAdjustment(composite, globals.levels);
}
