// The overlays over live video: the watermark blended with its transparency and the geometry marker,
// painted into recorded frames only with their capture-after setting on; the watermark's move and
// turn answers.

#include "image/packed_dib.h"
#include "sdk/capture/vcore_overlay.h"
#include "sdk/capture/video_overlay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kWidth = 40, kHeight = 30;

// Fills the whole buffer with one byte value, so blue, green and red are equal in each pixel.
CameraFrame GreyFrame(std::uint8_t value) {
    CameraFrame f;
    f.Reshape(kWidth, kHeight, PixelFormat::RGB24, 8);
    std::memset(f.pixels.data(), value, f.pixels.size());
    return f;
}

// A 24-bit picture of one blue, green, red colour.
PackedDib Picture(int width, int height, int bits, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    PackedDib d = PackedDib::Create(width, height, bits);
    // Only 24-bit pictures are filled; for other depths the loop ends at once and the pixels stay
    // as Create left them.
    for (int y = 0; y < height && bits == 24; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = d.topRow(y) + 3 * x;
            p[0] = b, p[1] = g, p[2] = r;
        }
    return d;
}

// Valid for RGB24 only, at three bytes a pixel: x = 13 starts at byte 39 of its row.
const std::uint8_t* Pixel(const CameraFrame& f, int x, int y) {
    return f.row(y) + 3 * x;
}

TEST(VideoOverlay, TheWatermarkGoesIntoFramesOnlyWithCaptureAfterOn) {
    const PackedDib white = Picture(8, 6, 24, 255, 255, 255);
    struct Case {
        int transparency;
        bool captureAfter;
        int expected; // the grey 0 frame's value under the watermark
    };
    // White over black leaves 255 x (100 - transparency) / 100: 127.5, taken as 128, at 50, the
    // full 255 at 0 and nothing at 100. The last case repeats 50 with the capture setting off, so
    // the frame must stay black.
    for (const Case c : {Case{50, true, 128}, Case{0, true, 255}, Case{100, true, 0}, Case{50, false, 0}}) {
        SCOPED_TRACE(c.transparency);
        VideoOverlay overlay;
        overlay.SetWatermark(&white, c.transparency, c.captureAfter);
        EXPECT_TRUE(overlay.HasWatermark());
        EXPECT_EQ(overlay.MoveWatermark(10, 5), QPoint(10, 5));
        CameraFrame f = GreyFrame(0);
        EXPECT_EQ(overlay.BurnInto(f), c.captureAfter);
        // At 10, 5 the 8 x 6 watermark covers columns 10 to 17 and rows 5 to 10, so 13, 8 lies
        // inside and 19, 8 beyond its right edge. The margin of 2 allows for rounding in the
        // blend.
        EXPECT_NEAR(Pixel(f, 13, 8)[1], c.expected, 2);
        EXPECT_EQ(Pixel(f, 2, 2)[1], 0) << "outside the watermark";
        EXPECT_EQ(Pixel(f, 19, 8)[1], 0) << "right of the watermark";
    }
}

TEST(VideoOverlay, APictureOtherThan24BitsSetsNoWatermark) {
    VideoOverlay overlay;
    const PackedDib grey = Picture(8, 6, 8, 0, 0, 0);
    overlay.SetWatermark(&grey, 50, true);
    EXPECT_FALSE(overlay.HasWatermark());
    overlay.SetWatermark(nullptr, 50, true);
    EXPECT_FALSE(overlay.HasWatermark());
}

TEST(VideoOverlay, AGeometryMarkerGoesIntoFramesOnlyWithItsCaptureAfterFlag) {
    for (const bool captureAfter : {true, false}) {
        SCOPED_TRACE(captureAfter);
        VideoOverlay overlay;
        MarkerGeometry cross;
        cross.flags = MarkerFlag::Shown | (captureAfter ? MarkerFlag::CaptureAfter : 0);
        // Centred on 20, 15 with a width of 20, the horizontal arm runs from about 10 to 30, so
        // the pixel at 25, 15 tested below is on it.
        cross.x = 20, cross.y = 15, cross.width = 20, cross.height = 20;
        // The marker colour has red in its lowest byte, while a frame's pixel has red as its third
        // byte.
        cross.colour = 0x000000FF; // red
        cross.lineWidth = 3;
        overlay.SetGeometry(cross);
        EXPECT_EQ(overlay.BurnsIntoCaptures(), captureAfter);
        CameraFrame f = GreyFrame(0);
        overlay.BurnInto(f);
        // Red on the cross's arms (blue, green, red order), nothing in the corner.
        EXPECT_EQ(Pixel(f, 25, 15)[2] > 200, captureAfter);
        EXPECT_LT(Pixel(f, 25, 15)[0], 50);
        EXPECT_EQ(Pixel(f, 2, 2)[2], 0);
        // The move is relative to the old position: 20 - 5 and 15 + 2.
        EXPECT_EQ(overlay.MoveGeometry(-5, 2), QPoint(15, 17));
    }
}

TEST(VideoOverlay, RawFramesAreNeverPaintedOn) {
    VideoOverlay overlay;
    MarkerGeometry cross;
    // Both flags are set, so the refusal below comes from the raw pixel format and not from the
    // marker's settings.
    cross.flags = MarkerFlag::Shown | MarkerFlag::CaptureAfter;
    cross.width = cross.height = 10;
    overlay.SetGeometry(cross);
    CameraFrame raw;
    raw.Reshape(kWidth, kHeight, PixelFormat::RAW16, 12);
    EXPECT_FALSE(overlay.BurnInto(raw));
}

TEST(VcoreOverlay, MovesAndTurnsAnswerAsPackedNumbers) {
    EXPECT_EQ(vcore_water_move(nullptr, 1, 1), 0);
    EXPECT_EQ(vcore_water_can(nullptr), 0);
    VideoOverlay overlay;
    EXPECT_EQ(overlay.RotateWatermark(90000), 90000);
    // Turns add up and the answer is the new total: 90000 - 135500 = -45500, and a further 45500
    // brings it back to 0.
    EXPECT_EQ(overlay.RotateWatermark(-135500), -45500);
    EXPECT_EQ(overlay.RotateWatermark(45500), 0);
}

} // namespace
