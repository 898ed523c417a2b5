/*
 * Renders pairs of frames whose displacement is known, lets the engine align them and compares the
 * transform it reports with the known one. AlignPair does the loading, aligning and measuring, and
 * returns the engine as well so that a test can look at the planes afterwards. Its residual tells
 * whether the pictures really agree, which a plausible transform alone would not show. Each
 * acquired plane is given back with ReleasePlaneKept. The last test leaves out alignment and runs
 * the colour equalisation by itself.
 */
#include "edf_scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace edftest;

namespace {

struct Aligned {
    std::unique_ptr<EdfEngine> engine;
    EdfAlignTransform t;
    double residual = 0; // mean channel difference of frame 0 and 1 inside the frame after alignment
};

Aligned AlignPair(const PackedDib& first, const PackedDib& last, int mode, int p5 = 20, int workers = 0) {
    // The engine receives this flag's address and leaves the function inside the result, so the
    // flag needs static storage. Its initialiser runs only once, hence the store before each run.
    static EdfFlag flag{1};
    flag.store(1);
    Aligned a;
    a.engine = std::make_unique<EdfEngine>(false, &flag, nullptr, 0);
    a.engine->ForceWorkerCount(workers);
    const std::uint8_t* bits[] = {first.bits(), last.bits()};
    EXPECT_TRUE(a.engine->LoadFrameBuffers(bits, 2, first.width(), first.height()));
    a.engine->AlignFrames(mode, p5);
    // Entry 1 belongs to the later frame of the pair; at() throws if the engine reports fewer than
    // two transforms.
    a.t = a.engine->alignTransforms().at(1);
    const int M = a.engine->margin(), PW = a.engine->paddedWidth();
    const int W = first.width(), H = first.height();
    const std::uint32_t* p0 = a.engine->AcquirePlane(0);
    const std::uint32_t* p1 = a.engine->AcquirePlane(1);
    double sum = 0;
    int n = 0;
    // An eighth is left out on each side, so cells that a small shift brought in from outside do
    // not count. For 160 x 120 that leaves 120 x 90 pixels.
    for (int y = M + H / 8; y < M + H - H / 8; ++y)
        for (int x = M + W / 8; x < M + W - W / 8; ++x) {
            const std::uint32_t u = p0[std::size_t(y) * PW + x], v = p1[std::size_t(y) * PW + x];
            // Shifts 0, 8 and 16 pick the three colour bytes; the state byte at 24 stays out of
            // the sum.
            for (int s = 0; s <= 16; s += 8)
                sum += std::abs(int((u >> s) & 0xFF) - int((v >> s) & 0xFF));
            // Counts channels, not pixels, so the residual is in grey levels per channel.
            n += 3;
        }
    a.residual = sum / n;
    a.engine->ReleasePlaneKept(0);
    a.engine->ReleasePlaneKept(1);
    return a;
}

// The undisplaced scene: each pixel shows the scene point at its own coordinates.
cv::Point2d Same(double x, double y) {
    return {x, y};
}

} // namespace

TEST(EdfAlign, IdenticalFramesStayAtIdentity) {
    const PackedDib f = Render(160, 120, Same);
    const Aligned a = AlignPair(f, f, EdfAlignShiftScale);
    // Exact zeros are wanted here: equal frames must not pick up even a fraction of a pixel, nor a
    // colour change.
    EXPECT_EQ(a.t.dx, 0);
    EXPECT_EQ(a.t.dy, 0);
    EXPECT_FLOAT_EQ(float(a.t.scale), 1.0f);
    EXPECT_EQ(a.residual, 0.0);
}

TEST(EdfAlign, RecoversShift) {
    // The later frame shows the scene displaced 5 pixels right and 3 rows up (memory order).
    const PackedDib first = Render(160, 120, Same);
    const PackedDib last = Render(160, 120, [](double x, double y) { return cv::Point2d(x - 5, y - 3); });
    const Aligned a = AlignPair(first, last, EdfAlignShiftScale);
    // The sign follows the sampling function: what the last frame shows at x lies at x - 5 in the
    // first.
    EXPECT_NEAR(a.t.dx, -5, 0.1);
    EXPECT_NEAR(a.t.dy, -3, 0.1);
    EXPECT_NEAR(a.t.scale, 1.0, 0.005);
    EXPECT_LT(a.residual, 3.0); // colour equalisation moves frame 0 slightly
}

TEST(EdfAlign, RecoversScale) {
    // 320 x 240 pads to 336 x 256 with the frame centred, so the scale centre is the frame's.
    const double s = 1.02;
    const PackedDib first = Render(320, 240, Same);
    // Magnifies the scene by s about (160, 120): pixel 262 shows scene point 160 + 102 / 1.02 =
    // 260.
    const PackedDib last = Render(
        320, 240, [s](double x, double y) { return cv::Point2d(160 + (x - 160) / s, 120 + (y - 120) / s); });
    const Aligned a = AlignPair(first, last, EdfAlignShiftScale);
    EXPECT_NEAR(a.t.dx, 0, 0.5);
    EXPECT_NEAR(a.t.dy, 0, 0.5);
    // The engine reports the way back to the first frame, about 0.980, so its reciprocal is
    // compared with s.
    EXPECT_NEAR(1.0 / a.t.scale, s, 0.005);
    EXPECT_LT(a.residual, 3.0);
}

TEST(EdfAlign, RecoversRotation) {
    const double deg = 1.5, rad = deg * std::numbers::pi / 180;
    const PackedDib first = Render(240, 240, Same);
    const PackedDib last = Render(240, 240, [rad](double x, double y) {
        // 119.5 is the middle of pixel indices 0 to 239, so the turn adds no shift of its own.
        const double u = x - 119.5, v = y - 119.5;
        return cv::Point2d(119.5 + u * std::cos(rad) - v * std::sin(rad),
                           119.5 + u * std::sin(rad) + v * std::cos(rad));
    });
    const Aligned a = AlignPair(first, last, EdfAlignShiftScaleRotate, 20);
    // A tenth of a degree moves the corners of this frame by a fifth of a pixel.
    EXPECT_NEAR(std::fabs(a.t.angle) * 180 / std::numbers::pi, deg, 0.15);
    EXPECT_NEAR(a.t.dx, 0, 0.5);
    EXPECT_NEAR(a.t.dy, 0, 0.5);
    EXPECT_NEAR(a.t.scale, 1.0, 0.005);
    EXPECT_LT(a.residual, 3.0);
}

TEST(EdfAlign, ResampledFrameMarksOutsideCellsAndMirrorsMargins) {
    const PackedDib first = Render(160, 120, Same);
    const PackedDib last = Render(160, 120, [](double x, double y) { return cv::Point2d(x - 5, y); });
    Aligned a = AlignPair(first, last, EdfAlignShiftScale);
    // The cell checks below hold only for a shift of 5 pixels, so the test stops here on any
    // other.
    ASSERT_NEAR(a.t.dx, -5, 0.1);
    const int M = a.engine->margin(), PW = a.engine->paddedWidth();
    const std::uint32_t* p0 = a.engine->AcquirePlane(0);
    const std::size_t row = std::size_t(M + 60) * PW;
    // Frame 0 moved 5 pixels right: its leftmost columns came from outside the source frame.
    EXPECT_EQ(p0[row + M] >> 24, 16u | 1u);
    // Column 40 is filled from about column 35, well inside the frame, so it has the frame bit
    // without the outside bit 16.
    EXPECT_EQ(p0[row + M + 40] >> 24, 1u);
    // The margin mirrors about the frame's first column without repeating it: two cells before it
    // equals two cells after it.
    EXPECT_EQ(p0[row + M - 2] & 0xFFFFFFu, p0[row + M + 2] & 0xFFFFFFu);
    EXPECT_EQ(p0[row + M - 2] >> 24, 16u);
    a.engine->ReleasePlaneKept(0);
}

TEST(EdfAlign, ColourEqualisationKeepsLastFrameAndScalesOthers) {
    const PackedDib last = Render(64, 48, Same);
    PackedDib dim = last.Clone();
    // Halves each colour byte, dropping the remainder, so 201 becomes 100.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64 * 3; ++x)
            dim.row(y)[x] = std::uint8_t(dim.row(y)[x] / 2);
    static EdfFlag flag{1};
    flag.store(1);
    EdfEngine engine(false, &flag, nullptr, 0);
    const std::uint8_t* bits[] = {dim.bits(), last.bits()};
    ASSERT_TRUE(engine.LoadFrameBuffers(bits, 2, 64, 48));
    const int M = engine.margin(), PW = engine.paddedWidth();
    // Copies the whole padded plane, so the later comparison covers states and margin too. The
    // plane is acquired twice here, hence the two releases.
    std::vector<std::uint32_t> before(engine.AcquirePlane(1),
                                      engine.AcquirePlane(1) + std::size_t(PW) * engine.paddedHeight());
    engine.ReleasePlaneKept(1);
    engine.ReleasePlaneKept(1);
    engine.EqualizeFrameColours();
    const std::uint32_t* p0 = engine.AcquirePlane(0);
    const std::uint32_t* p1 = engine.AcquirePlane(1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), p1));
    const std::size_t e = std::size_t(M + 20) * PW + M + 20;
    // Compares the middle colour byte at frame pixel (20, 20), where frame 0 started at about half
    // the value; the tolerance of 3 leaves room for the lost remainders.
    EXPECT_NEAR(int((p0[e] >> 8) & 0xFF), int((p1[e] >> 8) & 0xFF), 3);
    engine.ReleasePlaneKept(0);
    engine.ReleasePlaneKept(1);
}
