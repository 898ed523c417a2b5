/*
 * Wraps packed samples in an OpenCV matrix and makes an 8-bit picture of them. A mosaic is
 * demosaiced at its full depth first; only then are two-byte samples scaled down.
 */
#include "sdk/capture/packed_frame_picture.h"

#include "image/packed_dib.h"
#include "sdk/capture/frame_convert.h"

#include <opencv2/imgproc.hpp>

namespace {

std::uint32_t MosaicOfColourId(std::uint32_t colourId) {
    switch (colourId) {
    case 9:
        return kFourCC_GRBG;
    case 10:
        return kFourCC_GBRG;
    case 11:
        return kFourCC_BGGR;
    default:
        return kFourCC_RGGB;
    }
}

} // namespace

cv::Mat PackedFramePicture(const SerLayout& layout, const std::uint8_t* samples) {
    const bool wide = layout.BytesPerSample() == 2;
    const int channels = int(layout.SamplesPerPixel());
    const cv::Mat packed(int(layout.height), int(layout.width), CV_MAKETYPE(wide ? CV_16U : CV_8U, channels),
                         const_cast<std::uint8_t*>(samples), std::size_t(layout.RowBytes()));
    cv::Mat colour;
    const bool mosaic = layout.colourId >= 8 && layout.colourId <= 11;
    if (mosaic)
        cv::cvtColor(packed, colour, OpenCvBayerToBgr(MosaicOfColourId(layout.colourId)));
    else
        colour = packed;
    if (!wide)
        return colour;
    cv::Mat picture;
    // A depth of 12 divides by 1 << 4 = 16, so 2048 becomes 128, and 4095 rounds to 256 and
    // saturates to 255. The shift needs a depth of at least 8.
    colour.convertTo(picture, CV_MAKETYPE(CV_8U, colour.channels()), 1.0 / double(1u << (layout.depth - 8)));
    return picture;
}
