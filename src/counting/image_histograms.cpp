/*
 * Counts the levels of a picture per channel and prepares the sums that answer range queries.
 * ComputeImageHistograms picks a counting pass by bit depth, then derives maxima and running sums
 * from the finished counts. CountBetween reads only those running sums, so it is valid only after
 * that last step.
 */
#include "counting/image_histograms.h"

#include "image/packed_dib.h"

#include <algorithm>
#include <utility>

namespace {

// The luminosity level in whole hundredths: trunc(0.53 g + 0.36 r + 0.11 b) exactly, with no
// floating-point rounding to pull a level that is a whole number (a grey pixel) one below it.
inline int LuminosityLevel(int r, int g, int b) {
    // The weights add up to 100, so a grey pixel keeps its level and the result stays within 0 to
    // 255, a valid table index.
    return (53 * g + 36 * r + 11 * b) / 100;
}

void CountTrueColour(const PackedDib& image, ImageHistograms& h) {
    auto& red = h.counts[0];
    auto& green = h.counts[1];
    auto& blue = h.counts[2];
    auto& lum = h.counts[3];
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        // Pixels are three bytes in the order blue, green, red; the pointer is fetched anew for
        // each row because rows may end in padding.
        const std::uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            ++blue[p[0]];
            ++green[p[1]];
            ++red[p[2]];
            ++lum[std::size_t(LuminosityLevel(p[2], p[1], p[0]))];
        }
    }
}

void CountPalette(const PackedDib& image, ImageHistograms& h) {
    const int bits = image.bitCount();
    const std::uint32_t entries = std::min<std::uint32_t>(image.colorCount(), 1u << bits);
    const RGBQUAD* table = image.colorTable();
    // Pixels are first counted by palette index, so the colour and luminosity lookup runs at most
    // once per index instead of once per pixel.
    std::array<std::uint64_t, 256> indices{};
    const int width = image.width();
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = image.row(y);
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
            // by 0; at 1 bit, x = 0 shifts by 7.
            const int shift = 8 - bits * (x % perByte + 1);
            ++indices[std::size_t((row[x / perByte] >> shift) & mask)];
        }
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        if (!indices[i])
            continue;
        const RGBQUAD c = i < entries && table ? table[i] : RGBQUAD{0, 0, 0, 0};
        // Adding rather than assigning matters here, since several palette entries can share a
        // level in one channel.
        h.counts[0][c.rgbRed] += indices[i];
        h.counts[1][c.rgbGreen] += indices[i];
        h.counts[2][c.rgbBlue] += indices[i];
        h.counts[3][std::size_t(HistogramLuminosity(c.rgbRed, c.rgbGreen, c.rgbBlue))] += indices[i];
    }
}

} // namespace

int HistogramLuminosity(int red, int green, int blue) {
    return LuminosityLevel(red, green, blue);
}

std::uint64_t ImageHistograms::CountBetween(ImageHistogramChannel channel, int low, int high) const {
    if (low > high)
        std::swap(low, high);
    low = std::clamp(low, 0, 255);
    high = std::clamp(high, 0, 255);
    const auto& table = cumulative[std::size_t(TableOf(channel))];
    // For 10 to 20 this is the sum up to 20 less the sum up to 9; a low of 0 has nothing below it
    // to subtract.
    return table[std::size_t(high)] - (low > 0 ? table[std::size_t(low - 1)] : 0);
}

ImageHistograms ComputeImageHistograms(const PackedDib& image) {
    ImageHistograms h;
    if (image.empty() || image.width() <= 0 || image.height() <= 0)
        return h;
    switch (image.bitCount()) {
    case 24:
        CountTrueColour(image, h);
        break;
    case 1:
    case 4:
    case 8:
        CountPalette(image, h);
        break;
    default:
        return h;
    }
    // Set only once the bit depth is accepted, so an unsupported image reports 0 pixels along with
    // its empty tables.
    h.pixels = std::uint64_t(image.width()) * std::uint64_t(image.height());
    for (std::size_t t = 0; t < 4; ++t) {
        std::uint64_t sum = 0;
        for (std::size_t level = 0; level < 256; ++level) {
            h.maxima[t] = std::max(h.maxima[t], h.counts[t][level]);
            sum += h.counts[t][level];
            h.cumulative[t][level] = sum;
        }
    }
    return h;
}
