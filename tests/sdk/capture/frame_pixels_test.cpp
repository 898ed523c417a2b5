/*
 * Checks single-point reads from a frame against OpenCV's conversion of the whole frame, for 8-bit
 * and deeper colour and grey formats. Each case fills a frame with random samples, asks for points
 * inside and outside it, and compares the results with Reference, which takes the long way through
 * a full colour picture.
 */
#include "sdk/capture/frame_convert.h"
#include "sdk/capture/frame_pixels.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A frame of the format with random samples below 2^bits.
CameraFrame RandomFrame(PixelFormat format, int bits) {
    CameraFrame f;
    f.Reshape(37, 23, format, bits);
    f.bayer = 0x42474752; // "RGGB" in reading order
    cv::Mat m = FrameMat(f);
    // The upper bound of randu is exclusive: 12 bits give 0 to 4095.
    cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(double(1 << bits)));
    return f;
}

// The colour OpenCV reads at (x, y) of the frame's colour picture (a mosaic demosaiced by OpenCV).
COLORREF16 Reference(const CameraFrame& f, int x, int y) {
    cv::Mat m = FrameMat(f);
    cv::Mat bgr;
    if (IsRawFormat(f.format))
        cv::cvtColor(m, bgr, OpenCvBayerToBgr(f.bayer));
    else if (m.channels() == 1)
        cv::cvtColor(m, bgr, cv::COLOR_GRAY2BGR);
    else
        bgr = m;
    cv::Mat deep;
    // Converting without a scale keeps the numbers: an 8-bit 200 stays 200 in 16 bits.
    bgr.convertTo(deep, CV_16UC3);
    const cv::Vec3w v = deep.at<cv::Vec3w>(y, x);
    // OpenCV holds blue first; the result takes red first.
    return {v[2], v[1], v[0]};
}

struct Case {
    PixelFormat format;
    int bits;
    std::uint16_t maximum;
};

class FramePixels : public ::testing::TestWithParam<Case> {};

TEST_P(FramePixels, EqualOpenCvsReadAndSkipPointsOutside) {
    const Case c = GetParam();
    const CameraFrame f = RandomFrame(c.format, c.bits);
    // Seven x, y pairs on a 37 x 23 frame, so (36, 22) is the last pixel and 37 and 23 are one
    // past the edge. Four pairs lie inside, and their colours are packed without gaps: the fourth
    // pair, (5, 7), lands in samples[2].
    const std::vector<std::int32_t> points = {0, 0, 36, 22, -1, 3, 5, 7, 37, 0, 12, 22, 3, 23};
    std::vector<COLORREF16> samples(points.size() / 2);
    ASSERT_EQ(SampleFramePixels(f, points.data(), int(samples.size()), samples.data()), 4);
    EXPECT_EQ(samples[0], Reference(f, 0, 0));
    EXPECT_EQ(samples[1], Reference(f, 36, 22));
    EXPECT_EQ(samples[2], Reference(f, 5, 7));
    EXPECT_EQ(samples[3], Reference(f, 12, 22));
    EXPECT_EQ(FrameValueMaximum(f), c.maximum);
}

INSTANTIATE_TEST_SUITE_P(Formats, FramePixels,
                         ::testing::Values(Case{PixelFormat::RGB24, 8, 255},
                                           Case{PixelFormat::RGB48, 12, 4095},
                                           Case{PixelFormat::MONO8, 8, 255},
                                           Case{PixelFormat::MONO16, 16, 65535}));

TEST(FramePixelsEdge, NoPointsOrNoFrameWritesNothing) {
    const CameraFrame f = RandomFrame(PixelFormat::RGB24, 8);
    COLORREF16 sample;
    EXPECT_EQ(SampleFramePixels(f, nullptr, 1, &sample), 0);
    EXPECT_EQ(SampleFramePixels(CameraFrame{}, std::vector<std::int32_t>{0, 0}.data(), 1, &sample), 0);
}

} // namespace
