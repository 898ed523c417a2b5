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

namespace {

// A pixel's running sums as four 16-bit lanes of one 64-bit word (blue, green, red, unused), so one
// 64-bit add accumulates a whole pixel: no lane can carry into the next while at most 257 channels of
// at most 255 each are summed.
using PixelSums = std::uint64_t;
constexpr std::size_t kMaxSummedChannels = 257;

PixelSums Lanes(unsigned blue, unsigned green, unsigned red) {
    return PixelSums(blue) | PixelSums(green) << 16 | PixelSums(red) << 32;
}

// One channel ready to add: its contribution per source value as lane words, and the rows and
// columns it covers after its offset.
struct PreparedChannel {
    const PackedDib* source = nullptr;
    std::array<std::array<PixelSums, 256>, 3> perByte{}; // a 24-bit pixel: one table per byte
    std::array<PixelSums, 256> perIndex{};               // an 8-bit index
    int shiftX = 0, shiftY = 0;
    int rowFirst = 0, rowEnd = 0, colFirst = 0, colEnd = 0;
};

bool Prepare(const PackedDib& composite, const CompositeChannel& channel, const CompositeGlobals& globals,
             PreparedChannel& prepared) {
    if (!channel.image || channel.image->empty())
        return false;
    const PackedDib& source = *channel.image;
    const int w = composite.width();
    const int h = composite.height();
    if (source.width() != w || source.height() != h || (source.bitCount() != 8 && source.bitCount() != 24))
        return false;
    const std::int64_t x0 = std::int64_t(globals.offsetX) + channel.offsetX;
    const std::int64_t y0 = std::int64_t(globals.offsetY) + channel.offsetY;
    prepared.rowFirst = int(std::max<std::int64_t>(y0, 0));
    prepared.rowEnd = int(std::min<std::int64_t>(h, h + y0));
    prepared.colFirst = int(std::max<std::int64_t>(x0, 0));
    prepared.colEnd = int(std::min<std::int64_t>(w, w + x0));
    if (prepared.rowFirst >= prepared.rowEnd || prepared.colFirst >= prepared.colEnd)
        return false;
    const bool levelled = !globals.raw && !channel.levels.IsNeutral();
    const PixelContribution c =
        ContributionOf(channel, BuildLevelTable(levelled ? channel.levels : ChannelLevels{}));
    for (int v = 0; v < 256; ++v) {
        prepared.perByte[0][v] = Lanes(c.perByte[0][v], 0, 0);
        prepared.perByte[1][v] = Lanes(0, c.perByte[1][v], 0);
        prepared.perByte[2][v] = Lanes(0, 0, c.perByte[2][v]);
        prepared.perIndex[v] = Lanes(c.perIndex[v][0], c.perIndex[v][1], c.perIndex[v][2]);
    }
    prepared.source = &source;
    prepared.shiftX = int(x0);
    prepared.shiftY = int(y0);
    return true;
}

void Accumulate(PixelSums* sums, const PreparedChannel& c, int y) {
    PixelSums* out = sums + c.colFirst;
    const std::uint8_t* in = c.source->row(y - c.shiftY);
    const int count = c.colEnd - c.colFirst;
    if (c.source->bitCount() == 8) {
        in += c.colFirst - c.shiftX;
        for (int j = 0; j < count; ++j)
            out[j] += c.perIndex[in[j]];
    } else {
        in += std::size_t(c.colFirst - c.shiftX) * 3;
        for (int j = 0; j < count; ++j, in += 3)
            out[j] += c.perByte[0][in[0]] + c.perByte[1][in[1]] + c.perByte[2][in[2]];
    }
}

std::uint8_t Saturated(PixelSums sums, int lane) {
    return std::uint8_t(std::min<PixelSums>((sums >> (16 * lane)) & 0xFFFF, 255));
}

} // namespace

// Every addend is non-negative, so adding channel after channel with saturation at 255 equals adding
// them all in 16 bits and saturating once; one pass over the composite per row then also applies the
// global levels, instead of a read-modify-write pass per channel and another for the levels.
void ComposeChannels(PackedDib& composite, const std::vector<CompositeChannel>& channels,
                     const CompositeGlobals& globals, double& calibration) {
    if (composite.empty())
        return;
    std::vector<PreparedChannel> prepared;
    bool first = true;
    for (const CompositeChannel& channel : channels) {
        if (!channel.listed || !channel.visible)
            continue;
        if (first)
            calibration = channel.calibration;
        first = false;
        PreparedChannel p;
        if (Prepare(composite, channel, globals, p))
            prepared.push_back(std::move(p));
    }
    const bool levelled = !globals.raw && !globals.levels.IsNeutral();
    if (prepared.size() >
        kMaxSummedChannels) { // more addends than 16 bits can sum: add with saturation one by one
        std::memset(composite.bits(), 0, dib_image_size(*composite.header()));
        for (const CompositeChannel& channel : channels)
            if (channel.listed && channel.visible)
                AddChannel(composite, channel, globals);
        if (levelled)
            ApplyLevelAdjustment(composite, globals.levels);
        return;
    }
    LevelTable output{};
    if (levelled)
        output = BuildLevelTable(globals.levels);
    else
        for (int i = 0; i < 256; ++i)
            output[i] = std::uint8_t(i);
    const int w = composite.width();
    const std::size_t stride = composite.stride();
    cv::parallel_for_(cv::Range(0, composite.height()), [&](const cv::Range& band) {
        std::vector<PixelSums> sums(static_cast<std::size_t>(w));
        const std::size_t rowBytes = std::size_t(w) * 3;
        for (int y = band.start; y < band.end; ++y) {
            std::fill(sums.begin(), sums.end(), PixelSums(0));
            for (const PreparedChannel& c : prepared)
                if (y >= c.rowFirst && y < c.rowEnd)
                    Accumulate(sums.data(), c, y);
            std::uint8_t* out = composite.row(y);
            for (int x = 0; x < w; ++x, out += 3) {
                out[0] = output[Saturated(sums[x], 0)];
                out[1] = output[Saturated(sums[x], 1)];
                out[2] = output[Saturated(sums[x], 2)];
            }
            std::memset(composite.row(y) + rowBytes, 0, stride - rowBytes);
        }
    });
}
