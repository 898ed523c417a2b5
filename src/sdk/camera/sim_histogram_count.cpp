// Method: direct binning in one pass over the frame. Each table is counted in two interleaved
// copies (even and odd samples) so that runs of equal values do not wait on the previous increment
// of the same bin; the copies are summed at the end.
#include "sdk/camera/sim_histogram_count.h"

#include <algorithm>
#include <cstring>

namespace {

using Tables = NativeCameraInterface::HistogramTables;
using Bins = std::uint32_t[2][4][256];

// The weights add up to exactly 256, so white (255, 255, 255) gives 255 and the result stays a
// valid bin index.
constexpr int kLumaBlue = 29, kLumaGreen = 150, kLumaRed = 77; // weights out of 256

// Adding 128 before the shift rounds to nearest: blue 10, green 20, red 30 gives 5728 >> 8 = 22.
inline int Luma(int b, int g, int r) {
    return (kLumaBlue * b + kLumaGreen * g + kLumaRed * r + 128) >> 8;
}

// Takes two pixels per step, the first into copy 0 and the second into copy 1. The last pixel of
// an odd width is counted after the loop.
void CountColour8(const CameraFrame& f, Bins& bins) {
    for (int y = 0; y < f.height; ++y) {
        const std::uint8_t* p = f.row(y);
        int x = 0;
        for (; x + 1 < f.width; x += 2, p += 6) {
            ++bins[0][0][p[0]], ++bins[0][1][p[1]], ++bins[0][2][p[2]];
            ++bins[0][3][Luma(p[0], p[1], p[2])];
            ++bins[1][0][p[3]], ++bins[1][1][p[4]], ++bins[1][2][p[5]];
            ++bins[1][3][Luma(p[3], p[4], p[5])];
        }
        if (x < f.width) {
            ++bins[0][0][p[0]], ++bins[0][1][p[1]], ++bins[0][2][p[2]];
            ++bins[0][3][Luma(p[0], p[1], p[2])];
        }
    }
}

// The limit keeps a sample above the declared depth inside the table: at 12 bits the shift is 4,
// so 4095 gives 255 and 5000 gives 312, cut to 255.
inline int Top8(std::uint16_t v, int shift) {
    return std::min(v >> shift, 255);
}

// Reduces the channels to eight bits before the luma is taken, so Luma gets the same range as for
// RGB24.
void CountColour16(const CameraFrame& f, Bins& bins, int shift) {
    for (int y = 0; y < f.height; ++y) {
        const auto* p = reinterpret_cast<const std::uint16_t*>(f.row(y));
        for (int x = 0; x < f.width; ++x, p += 3) {
            auto& copy = bins[x & 1];
            const int b = Top8(p[0], shift), g = Top8(p[1], shift), r = Top8(p[2], shift);
            ++copy[0][b], ++copy[1][g], ++copy[2][r], ++copy[3][Luma(b, g, r)];
        }
    }
}

template <class Sample> void CountGrey(const CameraFrame& f, Bins& bins, int shift) {
    for (int y = 0; y < f.height; ++y) {
        const auto* p = reinterpret_cast<const Sample*>(f.row(y));
        for (int x = 0; x < f.width; ++x)
            ++bins[x & 1][3][Top8(p[x], shift)];
    }
}

// Row parity picks a pair of filter sites and column parity one of the pair, so the tables are
// looked up once per row. Each sample is counted twice, in its colour and in grey.
template <class Sample> void CountRaw(const CameraFrame& f, Bins& bins, int shift) {
    int sites[4];
    FilterSiteTables(f.bayer, sites);
    for (int y = 0; y < f.height; ++y) {
        const auto* p = reinterpret_cast<const Sample*>(f.row(y));
        const int even = sites[(y & 1) * 2], odd = sites[(y & 1) * 2 + 1];
        int x = 0;
        for (; x + 1 < f.width; x += 2) {
            const int a = Top8(p[x], shift), b = Top8(p[x + 1], shift);
            ++bins[0][even][a], ++bins[1][odd][b];
            ++bins[0][3][a], ++bins[1][3][b];
        }
        if (x < f.width) {
            const int a = Top8(p[x], shift);
            ++bins[0][even][a], ++bins[0][3][a];
        }
    }
}

} // namespace

// Reads the code from its lowest byte up. The default gives sites 2, 1, 1, 0, and a letter other
// than B or R counts as green.
void FilterSiteTables(std::uint32_t bayer, int sites[4]) {
    constexpr std::uint32_t kRggb = 0x42474752u;
    for (int i = 0; i < 4; ++i) {
        const char c = char(((bayer ? bayer : kRggb) >> (8 * i)) & 0xFF);
        sites[i] = c == 'B' ? 0 : c == 'R' ? 2 : 1;
    }
}

void CountFrameHistogram(const CameraFrame& frame, Tables& tables) {
    // Each thread has its own bins, so the histogram thread and an automatic levels call can count
    // at the same time. They keep the last frame's counts, hence the clearing.
    alignas(64) static thread_local Bins bins;
    std::memset(bins, 0, sizeof bins);
    const int shift = std::max(0, frame.bitDepth - 8);
    switch (frame.format) {
    case PixelFormat::RGB24:
        CountColour8(frame, bins);
        break;
    case PixelFormat::RGB48:
        CountColour16(frame, bins, shift);
        break;
    case PixelFormat::MONO8:
        CountGrey<std::uint8_t>(frame, bins, 0);
        break;
    case PixelFormat::MONO16:
        CountGrey<std::uint16_t>(frame, bins, shift);
        break;
    case PixelFormat::RAW8:
        CountRaw<std::uint8_t>(frame, bins, 0);
        break;
    case PixelFormat::RAW16:
        CountRaw<std::uint16_t>(frame, bins, shift);
        break;
    }
    // Overwrites all four tables, so those the format does not fill come out as zero.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 256; ++i)
            tables[std::size_t(t)][std::size_t(i)] = bins[0][t][i] + bins[1][t][i];
}
