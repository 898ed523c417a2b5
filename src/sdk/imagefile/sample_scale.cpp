// Significant bits of 16-bit samples. PNG (sBIT) and the TIFF files other programs read keep a 10-,
// 12- or 14-bit picture at full 16-bit scale; the picture itself holds the samples unscaled. Up:
// left shift with the top bits repeated in the freed low bits, so full white stays full white.
// Down: right shift, which undoes it exactly.

#include "sdk/imagefile/codec_internal.h"

#include "image/sample_bits.h"

#include <algorithm>

namespace fotrix {
namespace {

int SamplesPerRow(const PackedDib& image) {
    return image.width() * (dib_is_deep_color(image.bitCount()) ? 3 : 1);
}

template <typename Step> void ForEachSample(PackedDib& image, Step step) {
    const int rows = std::abs(image.height());
    const int samples = SamplesPerRow(image);
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(image.row(y));
        for (int i = 0; i < samples; ++i)
            row[i] = step(row[i]);
    }
}

} // namespace

int SignificantSampleBits(const PackedDib& image) {
    const int bits = dib_storage_bits(image.bitCount()) >= 16 ? Fotrix_SignificantBits(image) : 0;
    return bits >= 9 && bits <= 15 ? bits : 0;
}

std::uint16_t ScaleSampleUp(std::uint16_t value, int bits) {
    return WidenSampleBits(value, bits);
}

void ScaleSamplesUp(PackedDib& image, int bits) {
    ForEachSample(image, [bits](std::uint16_t v) { return ScaleSampleUp(v, bits); });
}

void ScaleSamplesDown(PackedDib& image, int bits) {
    const int shift = 16 - bits;
    ForEachSample(image, [shift](std::uint16_t v) { return std::uint16_t(v >> shift); });
}

bool SamplesAtFullScale(const PackedDib& image, int bits) {
    const int shift = 16 - bits;
    const std::uint16_t lowMask = std::uint16_t((1u << shift) - 1);
    const int rows = std::abs(image.height());
    const int samples = SamplesPerRow(image);
    for (int y = 0; y < rows; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(image.row(y));
        for (int i = 0; i < samples; ++i) {
            const std::uint16_t v = row[i];
            if ((v & lowMask) == 0)
                continue;
            // Bit repetition, or a linear scale (x 65535 / (2^bits - 1)) rounded either way.
            const int repeated = ScaleSampleUp(std::uint16_t(v >> shift), bits);
            if (std::abs(int(v) - repeated) > 1)
                return false;
        }
    }
    return true;
}

} // namespace fotrix
