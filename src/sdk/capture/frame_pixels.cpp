/*
 * Looks up listed points in a matrix over the frame's own buffer, or in a demosaiced copy for raw
 * formats, and takes the sample width from that matrix.
 */
#include "sdk/capture/frame_pixels.h"

#include "sdk/capture/frame_convert.h"

#include <opencv2/core.hpp>

namespace {

template <typename Sample> COLORREF16 ReadAt(const cv::Mat& m, int x, int y) {
    const Sample* p = m.ptr<Sample>(y) + std::size_t(x) * std::size_t(m.channels());
    if (m.channels() == 1)
        return {p[0], p[0], p[0]};
    return {p[2], p[1], p[0]}; // frames hold blue, green, red
}

} // namespace

std::uint16_t FrameValueMaximum(const CameraFrame& frame) {
    const bool deep = BytesPerPixel(frame.format) % 2 == 0; // 16-bit samples
    // A 16-bit format whose stated depth is outside 9 to 16 counts as full 16 bits: 12 gives 4095,
    // 0 gives 65535.
    const int bits = deep && frame.bitDepth > 8 && frame.bitDepth <= 16 ? frame.bitDepth : deep ? 16 : 8;
    return std::uint16_t((1u << bits) - 1);
}

int SampleFramePixels(const CameraFrame& frame, const std::int32_t* points, int count, COLORREF16* samples) {
    if (!points || !samples || count <= 0 || frame.width <= 0 || frame.height <= 0)
        return 0;
    // A mosaic has no colour per pixel until it is demosaiced; everything else is read where it lies.
    const cv::Mat pixels = IsRawFormat(frame.format) ? ColourOf(frame) : FrameMat(frame);
    if (pixels.empty())
        return 0;
    const bool deep = pixels.depth() == CV_16U;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const int x = points[2 * i], y = points[2 * i + 1];
        // A skipped point leaves no gap: if the first of three is outside, the others fill
        // samples[0] and samples[1], so indices no longer match the points.
        if (x < 0 || y < 0 || x >= pixels.cols || y >= pixels.rows)
            continue;
        samples[written++] = deep ? ReadAt<std::uint16_t>(pixels, x, y) : ReadAt<std::uint8_t>(pixels, x, y);
    }
    return written;
}
