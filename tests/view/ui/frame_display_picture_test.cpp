// The screen picture of a played frame against OpenCV's conversion of the same samples, for every
// kind of frame playback shows, and the one picture kept from frame to frame.

#include "view/ui/frame_display_picture.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

namespace {

PackedDib Frame(int width, int height, int bits) {
    PackedDib d = PackedDib::Create(width, height, bits);
    cv::Mat samples(height, width, bits == 24 ? CV_8UC3 : bits > 8 ? CV_16UC1 : CV_8UC1);
    // The upper limit of randu is exclusive, so 12-bit samples run from 0 to 4095 and reach both
    // ends of the range.
    cv::randu(samples, 0, bits > 8 ? (1 << bits) : 256);
    // Rows are copied one at a time because the frame's rows may be padded while the matrix rows
    // are tightly packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(d.topRow(y), samples.ptr(y), samples.step[0]);
    return d;
}

// OpenCV's picture of the frame: the samples brought to 8 bits, through the colour table, as BGRA.
cv::Mat Expected(const PackedDib& d) {
    const int bits = d.bitCount();
    cv::Mat top(d.height(), d.width(), bits == 24 ? CV_8UC3 : bits > 8 ? CV_16UC1 : CV_8UC1);
    for (int y = 0; y < d.height(); ++y)
        std::memcpy(top.ptr(y), d.topRow(y), top.step[0]);
    cv::Mat eight = top;
    // convertTo rounds to nearest, so the offset turns it into a plain shift. For 12 bits the
    // scale is 1/16 and the offset -0.46875: 31 gives 1.46875 and becomes 1, 32 gives 1.53125 and
    // becomes 2, as 31 >> 4 and 32 >> 4 do.
    if (bits > 8 && bits <= 16)
        top.convertTo(eight, CV_8U, 1.0 / (1 << (bits - 8)), -0.5 + 0.5 / (1 << (bits - 8)));
    cv::Mat out;
    if (bits == 24) {
        cv::cvtColor(eight, out, cv::COLOR_BGR2BGRA);
    } else {
        cv::Mat lut(1, 256, CV_8UC4);
        for (int i = 0; i < 256; ++i) {
            // The colour table counts for 8-bit frames only; deeper grey frames go through an even
            // grey ramp.
            const RGBQUAD q = bits == 8 ? d.colorTable()[i] : RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
            lut.at<cv::Vec4b>(0, i) = {q.rgbBlue, q.rgbGreen, q.rgbRed, 255};
        }
        cv::Mat four;
        // A four-channel table is applied channel by channel, so the grey value must first stand
        // in all the channels.
        cv::cvtColor(eight, four, cv::COLOR_GRAY2BGRA);
        cv::LUT(four, lut, out);
    }
    return out;
}

TEST(FrameDisplayPicture, EveryKindOfFrameShowsAsOpenCvConvertsIt) {
    struct Case {
        const char* name;
        int bits;
        bool palette;
    };
    for (const Case c : {Case{"grey 8", 8, false}, Case{"palette 8", 8, true}, Case{"grey 12", 12, false},
                         Case{"grey 16", 16, false}, Case{"colour 24", 24, false}}) {
        SCOPED_TRACE(c.name);
        PackedDib d = Frame(37, 21, c.bits); // odd width: padded rows
        if (c.palette)
            for (int i = 0; i < 256; ++i)
                d.colorTable()[i] = RGBQUAD{BYTE(255 - i), BYTE(i / 2), BYTE(i), 0};
        QImage shown;
        ASSERT_TRUE(FrameToDisplayPicture(d, shown));
        const cv::Mat expected = Expected(d);
        int wrong = 0;
        // Only the visible bytes of a row are compared, and wrong rows are counted so that a
        // failure tells how many differ.
        for (int y = 0; y < d.height(); ++y)
            wrong += std::memcmp(shown.constScanLine(y), expected.ptr(y), std::size_t(d.width()) * 4) != 0;
        EXPECT_EQ(wrong, 0);
    }
}

TEST(FrameDisplayPicture, OnePictureServesEveryFrameOfASize) {
    QImage shown;
    ASSERT_TRUE(FrameToDisplayPicture(Frame(64, 48, 8), shown));
    const uchar* memory = shown.constBits();
    ASSERT_TRUE(FrameToDisplayPicture(Frame(64, 48, 8), shown));
    // constBits does not detach the image, so an unchanged address shows that the second frame was
    // written into the same buffer.
    EXPECT_EQ(shown.constBits(), memory);
    ASSERT_TRUE(FrameToDisplayPicture(Frame(32, 48, 8), shown));
    EXPECT_EQ(shown.width(), 32);
    // A 48-bit frame is refused with false.
    EXPECT_FALSE(FrameToDisplayPicture(PackedDib::Create(8, 8, 48), shown));
}

} // namespace
