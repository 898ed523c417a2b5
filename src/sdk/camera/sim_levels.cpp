/*
 * Stretches samples through lookup tables built from the low and high values of each channel.
 * TablesFor builds the tables on first need and keeps them for one bit depth; Put discards them,
 * so the next frame gets new ones. Apply works outside the mutex on tables its caller holds, using
 * OpenCV for plain eight-bit frames and its own loop for the rest. AutoLevelsFor computes new
 * levels from a delivered frame but does not store them; the caller passes them to Put.
 */
#include "sdk/camera/sim_levels.h"

#include "sdk/camera/sim_histogram_count.h"

#include <opencv2/core.hpp>

#include <algorithm>

struct SimLevels::Tables {
    int bits = 0;
    std::array<std::vector<std::uint16_t>, 4> lut; // blue, green, red, grey
};

// The low bits of hi are filled with ones so that high 255 reaches the largest sample. At 12 bits,
// low 16 and high 235 give lo 256 and hi 3775, and v 2000 becomes (1744 * 4095 + 1759) / 3519 =
// 2029.
std::uint32_t LevelledSample(std::uint32_t v, int bits, int low, int high) {
    const int shift = bits - 8;
    const std::uint32_t top = (1u << bits) - 1;
    const std::uint32_t lo = std::uint32_t(low) << shift;
    const std::uint32_t hi = (std::uint32_t(high) << shift) | ((1u << shift) - 1);
    // These two returns also cover lo equal to hi, which happens at 8 bits when low equals high,
    // so the division below never sees zero.
    if (v <= lo)
        return 0;
    if (v >= hi)
        return top;
    return std::uint32_t((std::uint64_t(v - lo) * top + (hi - lo) / 2) / (hi - lo));
}

namespace {

// The bin below which `share` of the table's samples lie, and the bin above which they lie.
std::pair<int, int> PercentileBins(const std::array<std::uint32_t, 256>& table, double share) {
    std::uint64_t total = 0;
    for (std::uint32_t c : table)
        total += c;
    // An empty table gives the full range, which AutoLevelsFor maps back to the current levels. A
    // grey frame thus leaves blue, green and red as they were.
    if (total == 0)
        return {0, 255};
    const auto cut = std::uint64_t(double(total) * share);
    int low = 0, high = 255;
    std::uint64_t sum = 0;
    // Passes a bin only while the samples left behind stay within the cut. With a cut of 5 and
    // bins of 3, 2 and 10 samples, low stops at 2.
    while (low < 255 && sum + table[std::size_t(low)] <= cut)
        sum += table[std::size_t(low++)];
    sum = 0;
    while (high > 0 && sum + table[std::size_t(high)] <= cut)
        sum += table[std::size_t(high--)];
    // A large share could make the two ends cross; this keeps low at or below high, as Put
    // requires.
    return {low, std::max(low, high)};
}

} // namespace

SimLevelValues AutoLevelsFor(const CameraFrame& delivered, const SimLevelValues& current, double share) {
    NativeCameraInterface::HistogramTables tables;
    CountFrameHistogram(delivered, tables);
    SimLevelValues result = current;
    for (std::size_t c = 0; c < 4; ++c) {
        const auto [outLow, outHigh] = PercentileBins(tables[c], share);
        // A delivered value o came from current.low + o * (current.high - current.low) / 255.
        const int span = current.high[c] - current.low[c];
        // Adding 127 rounds to nearest. With current levels 50 to 150, delivered points 51 and 204
        // become 70 and 130. The results stay within the current range.
        result.low[c] = std::uint16_t(current.low[c] + (outLow * span + 127) / 255);
        result.high[c] = std::uint16_t(current.low[c] + (outHigh * span + 127) / 255);
    }
    return result;
}

SimLevelValues SimLevels::Get() const {
    std::lock_guard lock(mutex_);
    return levels_;
}

bool SimLevels::Put(const SimLevelValues& levels) {
    for (std::size_t c = 0; c < 4; ++c)
        if (levels.high[c] > 255 || levels.low[c] > levels.high[c])
            return false;
    std::lock_guard lock(mutex_);
    levels_ = levels;
    // A frame being stretched keeps its old tables alive through its own shared pointer.
    tables_.reset();
    return true;
}

std::shared_ptr<const SimLevels::Tables> SimLevels::TablesFor(const CameraFrame& frame) const {
    const int bits = std::clamp(frame.bitDepth, 8, 16);
    std::lock_guard lock(mutex_);
    if (levels_.identity())
        return nullptr;
    // Only one depth is kept, so frames of alternating depths would rebuild the tables each time.
    // Building under the lock ties them to one set of levels.
    if (!tables_ || tables_->bits != bits) {
        auto tables = std::make_shared<Tables>();
        tables->bits = bits;
        for (std::size_t c = 0; c < 4; ++c) {
            tables->lut[c].resize(std::size_t(1) << bits);
            for (std::uint32_t v = 0; v < tables->lut[c].size(); ++v)
                tables->lut[c][v] = std::uint16_t(LevelledSample(v, bits, levels_.low[c], levels_.high[c]));
        }
        tables_ = std::move(tables);
    }
    return tables_;
}

namespace {

// Sample is the storage type, while the table size follows the bit depth, so a sample above the
// depth uses the last entry. A channels value of 0 stands for raw.
template <class Sample>
void ApplyTables(CameraFrame& f, const std::array<std::vector<std::uint16_t>, 4>& lut, int channels,
                 const int sites[4]) {
    const std::uint32_t top = std::uint32_t(lut[0].size() - 1);
    for (int y = 0; y < f.height; ++y) {
        auto* p = reinterpret_cast<Sample*>(f.row(y));
        if (channels == 3) {
            for (int x = 0; x < f.width * 3; x += 3)
                for (int c = 0; c < 3; ++c)
                    p[x + c] = Sample(lut[std::size_t(c)][std::min<std::uint32_t>(p[x + c], top)]);
        } else if (channels == 1) {
            for (int x = 0; x < f.width; ++x)
                p[x] = Sample(lut[3][std::min<std::uint32_t>(p[x], top)]);
        } else { // a raw frame: each sample by its filter site
            const auto& even = lut[std::size_t(sites[(y & 1) * 2])];
            const auto& odd = lut[std::size_t(sites[(y & 1) * 2 + 1])];
            for (int x = 0; x < f.width; ++x)
                p[x] = Sample((x & 1 ? odd : even)[std::min<std::uint32_t>(p[x], top)]);
        }
    }
}

// Eight-bit colour and grey frames go through OpenCV's table lookup, which keeps up with the stream.
bool ApplyEightBit(CameraFrame& f, const std::array<std::vector<std::uint16_t>, 4>& lut) {
    const bool colour = f.format == PixelFormat::RGB24;
    // Only at depth 8 do the tables have the 256 entries that the OpenCV table is filled from.
    if ((!colour && f.format != PixelFormat::MONO8) || f.bitDepth != 8)
        return false;
    cv::Mat table(1, 256, colour ? CV_8UC3 : CV_8UC1);
    for (int v = 0; v < 256; ++v) {
        if (colour)
            for (int c = 0; c < 3; ++c)
                table.at<cv::Vec3b>(0, v)[c] = std::uint8_t(lut[std::size_t(c)][std::size_t(v)]);
        else
            table.at<std::uint8_t>(0, v) = std::uint8_t(lut[3][std::size_t(v)]);
    }
    // Wraps the frame's own memory, stride included, without copying. The output has the same size
    // and type, so cv::LUT writes back into the frame.
    cv::Mat pixels(f.height, f.width, colour ? CV_8UC3 : CV_8UC1, f.pixels.data(), f.stride);
    cv::LUT(pixels, table, pixels);
    return true;
}

} // namespace

void SimLevels::Apply(const Tables& tables, CameraFrame& frame) {
    if (ApplyEightBit(frame, tables.lut))
        return;
    int sites[4];
    FilterSiteTables(frame.bayer, sites);
    const bool colour = frame.format == PixelFormat::RGB24 || frame.format == PixelFormat::RGB48;
    const int channels = colour ? 3 : IsRawFormat(frame.format) ? 0 : 1;
    // Dividing a colour pixel's bytes by 3 gives the bytes per sample, which choose the sample
    // type.
    if (BytesPerPixel(frame.format) / (colour ? 3 : 1) == 1)
        ApplyTables<std::uint8_t>(frame, tables.lut, channels, sites);
    else
        ApplyTables<std::uint16_t>(frame, tables.lut, channels, sites);
}
