#include "sdk/capture/frame_convert.h"

#include "platform/win32_types.h"

#include <opencv2/imgproc.hpp>

int OpenCvBayerToBgr(std::uint32_t fourcc) {
    // OpenCV names a mosaic by the second row's second and third samples.
    if (fourcc == MakeFourCC('R', 'G', 'G', 'B'))
        return cv::COLOR_BayerBG2BGR;
    if (fourcc == MakeFourCC('B', 'G', 'G', 'R'))
        return cv::COLOR_BayerRG2BGR;
    if (fourcc == MakeFourCC('G', 'R', 'B', 'G'))
        return cv::COLOR_BayerGB2BGR;
    return cv::COLOR_BayerGR2BGR;
}

cv::Mat FrameMat(const CameraFrame& f) {
    const int depth = BytesPerPixel(f.format) % 2 == 0 ? CV_16U : CV_8U;
    const int channels = (f.format == PixelFormat::RGB24 || f.format == PixelFormat::RGB48) ? 3 : 1;
    return cv::Mat(f.height, f.width, CV_MAKETYPE(depth, channels),
                   const_cast<std::uint8_t*>(f.pixels.data()), f.stride);
}

// Colour picture of a frame in blue-green-red order at the frame's own sample depth.
cv::Mat ColourOf(const CameraFrame& f) {
    cv::Mat m = FrameMat(f);
    cv::Mat out;
    if (IsRawFormat(f.format))
        cv::cvtColor(m, out, OpenCvBayerToBgr(f.bayer));
    else if (m.channels() == 1)
        cv::cvtColor(m, out, cv::COLOR_GRAY2BGR);
    else
        out = m;
    return out;
}

// 8-bit colour of a frame, scaling deep samples down by their significant bits.
cv::Mat Colour8Of(const CameraFrame& f) {
    cv::Mat c = ColourOf(f);
    if (c.depth() == CV_8U)
        return c;
    cv::Mat out;
    c.convertTo(out, CV_8U, 1.0 / double(1 << (f.bitDepth - 8)));
    return out;
}
