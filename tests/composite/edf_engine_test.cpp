#include "edf_scenes.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace edftest;

namespace {

std::vector<PackedDib> IdenticalFrames(int w, int h, int n) {
    std::vector<PackedDib> frames;
    for (int i = 0; i < n; ++i)
        frames.push_back(Render(w, h, [](double x, double y) { return cv::Point2d(x, y); }));
    return frames;
}

double MaxAbsDiff(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat d;
    cv::absdiff(a, b, d);
    double mx = 0;
    cv::minMaxLoc(d.reshape(1), nullptr, &mx);
    return mx;
}

double MeanAbsDiff(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat d;
    cv::absdiff(a, b, d);
    const cv::Scalar m = cv::mean(d);
    return (m[0] + m[1] + m[2]) / 3;
}

} // namespace

TEST(EdfPool, TableEvictsOldestUnheldScratchPlane) {
    EdfFlag flag{1};
    EdfEngine engine(false, &flag, nullptr, 0);
    engine.ForceWorkerCount(0);
    auto frames = IdenticalFrames(40, 30, 3);
    std::vector<const std::uint8_t*> bits;
    for (auto& f : frames)
        bits.push_back(f.bits());
    ASSERT_TRUE(engine.LoadFrameBuffers(bits.data(), 3, 40, 30));
    EXPECT_EQ(engine.bufferCount(), 67);
    // 512, 515 and three frames are bound; fill the table with kept frame ids and scratch ids.
    for (int id = 3; id < 3 + 38; ++id) {
        ASSERT_NE(engine.AcquirePlane(id), nullptr);
        engine.ReleasePlaneKept(id);
    }
    for (int id = 516; id < 540; ++id) {
        ASSERT_NE(engine.AcquirePlane(id), nullptr);
        if (id == 520) {
            ASSERT_NE(engine.AcquirePlane(id), nullptr); // held twice
            engine.ReleasePlane(id);
        } else {
            engine.ReleasePlane(id);
        }
    }
    // 67 buffers in use; the 68th live plane evicts the oldest unheld scratch plane (516).
    ASSERT_NE(engine.AcquirePlane(540), nullptr);
    EXPECT_FALSE(engine.planeHasBuffer(516));
    EXPECT_TRUE(engine.planeHasBuffer(517));
    EXPECT_TRUE(engine.planeHasBuffer(0));
    // 520 is still held once: it survives while 517.. go first.
    for (int id = 541; id < 546; ++id)
        ASSERT_NE(engine.AcquirePlane(id), nullptr);
    EXPECT_TRUE(engine.planeHasBuffer(520));
    EXPECT_FALSE(engine.planeHasBuffer(517));
    engine.ReleasePlane(520);
    // Kept planes go only when no scratch plane is left; frame planes stay bound meanwhile.
    EXPECT_TRUE(engine.planeHasBuffer(3));
}

TEST(EdfPyramid, LevelGeometryOf640x480) {
    EdfFlag flag{1};
    EdfEngine engine(false, &flag, nullptr, 0);
    PackedDib frame = PackedDib::Create(640, 480, 24);
    const std::uint8_t* bits[] = {frame.bits()};
    ASSERT_TRUE(engine.LoadFrameBuffers(bits, 1, 640, 480));
    EXPECT_EQ(engine.paddedWidth(), 672);
    EXPECT_EQ(engine.paddedHeight(), 512);
    EXPECT_EQ(engine.margin(), 16);
    engine.PreparePyramids();
    const int want[][2] = {{676, 516}, {340, 260}, {172, 132}, {88, 68}, {46, 36}, {26, 20},
                           {16, 12},   {10, 8},    {8, 6},     {6, 6},   {6, 6}};
    ASSERT_EQ(engine.levelCount(), 9);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(engine.levelWidth(i), want[i][0]) << i;
        EXPECT_EQ(engine.levelHeight(i), want[i][1]) << i;
    }
    EXPECT_EQ(engine.levelOffset(2), 340 * 260);
}

TEST(EdfEngine, LoadingMirrorsMargins) {
    EdfFlag flag{1};
    EdfEngine engine(false, &flag, nullptr, 0);
    auto frames = IdenticalFrames(50, 40, 1);
    const std::uint8_t* bits[] = {frames[0].bits()};
    ASSERT_TRUE(engine.LoadFrameBuffers(bits, 1, 50, 40));
    const int M = engine.margin(), PW = engine.paddedWidth();
    const std::uint32_t* p = engine.AcquirePlane(0);
    const std::uint8_t* src = frames[0].row(3);
    EXPECT_EQ(p[std::size_t(M + 3) * PW + M + 2], 0x01000000u | (src[8] << 16) | (src[7] << 8) | src[6]);
    // Column M - 1 mirrors column M + 1, with the outside state byte.
    EXPECT_EQ(p[std::size_t(M + 3) * PW + M - 1],
              (p[std::size_t(M + 3) * PW + M + 1] & 0xFFFFFFu) | 0x10000000u);
    engine.ReleasePlaneKept(0);
}

class EdfIdentical : public ::testing::TestWithParam<int> {};

TEST_P(EdfIdentical, StackReturnsItsFrame) {
    auto frames = IdenticalFrames(96, 80, 3);
    EdfParams params;
    params.p[0] = 100, params.p[1] = 100, params.p[2] = 100;
    if (GetParam() == DepthStack)
        params = EdfParams{{3, 1, 400, 900, 1, 10}};
    PackedDib out = RunEngine(frames, GetParam(), 0, params, 0);
    ASSERT_TRUE(out);
    const double mean = MeanAbsDiff(ToMat(out), ToMat(frames[0])),
                 worst = MaxAbsDiff(ToMat(out), ToMat(frames[0]));
    EXPECT_LT(mean, GetParam() == DepthStack ? 6.0 : 0.5);
    EXPECT_LE(worst, GetParam() == DepthStack ? 30.0 : 1.0);
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfIdentical,
                         ::testing::Values(int(Maximum), int(Weighted), int(DepthStack)));

TEST(EdfEngine, MaximumBrightnessGainDoublesAndClamps) {
    auto frames = IdenticalFrames(64, 48, 2);
    EdfParams base, bright;
    bright.p[0] = 200;
    const cv::Mat a = ToMat(RunEngine(frames, Maximum, 0, base, 0));
    const cv::Mat b = ToMat(RunEngine(frames, Maximum, 0, bright, 0));
    cv::Mat doubled;
    a.convertTo(doubled, CV_8UC3, 2.0);
    EXPECT_LE(MaxAbsDiff(doubled, b), 2.0);
}

class EdfWorkers : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EdfWorkers, CountsGiveBitIdenticalResults) {
    const auto [method, align] = GetParam();
    cv::Mat depth(70, 90, CV_32F);
    for (int y = 0; y < depth.rows; ++y)
        for (int x = 0; x < depth.cols; ++x)
            depth.at<float>(y, x) = 3.0f * float(x) / float(depth.cols - 1);
    auto frames = FocusStack(SharpPattern(90, 70, 7), depth, 4, 1.2);
    EdfParams params = method == DepthStack ? EdfParams{{3, 2, 300, 700, 3, 10}} : EdfParams{};
    const PackedDib none = RunEngine(frames, method, align, params, 0);
    for (int workers : {2, 4}) {
        const PackedDib with = RunEngine(frames, method, align, params, workers);
        ASSERT_EQ(with.size(), none.size());
        EXPECT_EQ(std::memcmp(with.bits(), none.bits(), none.size() - 40), 0) << workers;
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfWorkers,
                         ::testing::Values(std::pair{int(Maximum), 0}, std::pair{int(Weighted), 0},
                                           std::pair{int(DepthStack), 0}, std::pair{int(Maximum), 1},
                                           std::pair{int(Maximum), 2}));
