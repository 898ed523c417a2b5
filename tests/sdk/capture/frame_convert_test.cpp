#include "platform/win32_types.h"
#include "sdk/capture/frame_convert.h"

#include <QImage>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A frame with gradients and fine stripes, so a wrong filter or an offset row shows.
CameraFrame PatternFrame(int w, int h, PixelFormat format, int bits) {
    CameraFrame f;
    f.Reshape(w, h, format, bits);
    f.bayer = IsRawFormat(format) ? MakeFourCC('R', 'G', 'G', 'B') : 0;
    cv::Mat m = FrameMat(f);
    const int top = (1 << bits) - 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * m.channels(); ++x) {
            const int v = (x * 7 + y * 3) % (top / 2) + ((x / 3 + y / 2) % 2) * (top / 4);
            if (m.depth() == CV_16U)
                m.ptr<std::uint16_t>(y)[x] = std::uint16_t(v);
            else
                m.ptr<std::uint8_t>(y)[x] = std::uint8_t(v);
        }
    return f;
}

int LargestDifference(const QImage& picture, const cv::Mat& reference) {
    int worst = 0;
    for (int y = 0; y < reference.rows; ++y)
        for (int x = 0; x < reference.cols; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(picture.constScanLine(y)[x * 4 + c]) -
                                                 int(reference.at<cv::Vec3b>(y, x)[c])));
    return worst;
}

struct PictureCase {
    PixelFormat format;
    int bits;
    QSize shown;
    QSize expected;
};

class DisplayPicture : public testing::TestWithParam<PictureCase> {};

// What the view used to show: the full-size display picture scaled by the painter.
QImage PaintedByThePainter(const CameraFrame& f, QSize size) {
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.drawImage(canvas.rect(), FrameToDisplayImage(f));
    return canvas;
}

// The reduction takes the pixel the painter took when it scaled the full picture.
TEST_P(DisplayPicture, IsWhatTheViewPaintedFromTheFullFrame) {
    const PictureCase c = GetParam();
    const CameraFrame f = PatternFrame(96, 64, c.format, c.bits);
    QImage picture;
    ASSERT_TRUE(FrameToDisplayPicture(f, c.shown, picture));
    ASSERT_EQ(picture.size(), c.expected);
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);

    if (c.expected == QSize(f.width, f.height)) {
        EXPECT_LE(LargestDifference(picture, Colour8Of(f)), 2) << "OpenCV's colour conversion";
    }
    EXPECT_EQ(picture, PaintedByThePainter(f, c.expected)) << "the user sees the same picture";
}

INSTANTIATE_TEST_SUITE_P(
    FrameConvert, DisplayPicture,
    testing::Values(PictureCase{PixelFormat::RGB24, 8, {48, 32}, {48, 32}},    // half
                    PictureCase{PixelFormat::RGB24, 8, {64, 43}, {64, 43}},    // two thirds
                    PictureCase{PixelFormat::RGB24, 8, {192, 128}, {96, 64}},  // enlarged: own size
                    PictureCase{PixelFormat::RGB24, 8, {}, {96, 64}},          // not told: own size
                    PictureCase{PixelFormat::RGB24, 8, {200, 40}, {96, 40}},   // each side bounded
                    PictureCase{PixelFormat::RAW16, 12, {43, 29}, {43, 29}},   // demosaic, reduced
                    PictureCase{PixelFormat::RAW16, 12, {96, 64}, {96, 64}},   // demosaic, own size
                    PictureCase{PixelFormat::RGB48, 16, {30, 20}, {30, 20}})); // deep colour

TEST(FrameConvert, DisplayPictureReusesItsBufferUnlessAPainterHoldsIt) {
    const CameraFrame f = PatternFrame(96, 64, PixelFormat::RGB24, 8);
    QImage picture;
    ASSERT_TRUE(FrameToDisplayPicture(f, {48, 32}, picture));
    const uchar* first = picture.constBits();
    ASSERT_TRUE(FrameToDisplayPicture(f, {48, 32}, picture));
    EXPECT_EQ(picture.constBits(), first) << "a running camera allocates no picture per frame";

    // A painter still holds the picture: it must not change under it.
    const QImage held = picture;
    const QImage before = held.copy();
    CameraFrame other = PatternFrame(96, 64, PixelFormat::RGB24, 8);
    FrameMat(other).setTo(cv::Scalar(10, 20, 30));
    ASSERT_TRUE(FrameToDisplayPicture(other, {48, 32}, picture));
    EXPECT_NE(picture.constBits(), held.constBits());
    EXPECT_EQ(held, before);
    EXPECT_EQ(picture.pixel(5, 5), qRgb(30, 20, 10));

    // A zoom change gives a picture of the new size.
    ASSERT_TRUE(FrameToDisplayPicture(f, {24, 16}, picture));
    EXPECT_EQ(picture.size(), QSize(24, 16));
}

TEST(FrameConvert, EmptyFrameGivesNoPicture) {
    CameraFrame f;
    QImage picture(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(FrameToDisplayPicture(f, {4, 4}, picture));
    EXPECT_TRUE(picture.isNull());
}

} // namespace
