#include "composite/edf_single_pass.h"
#include "edf_scenes.h"

#include <gtest/gtest.h>

using namespace edftest;

namespace {

constexpr int kW = 128, kH = 96, kFrames = 5;

cv::Mat RampDepth() {
    cv::Mat depth(kH, kW, CV_32F);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            depth.at<float>(y, x) = float(kFrames - 1) * float(x) / float(kW - 1);
    return depth;
}

PackedDib Stack(const std::vector<PackedDib>& frames, int method) {
    if (method != SinglePass) {
        EdfParams params = method == DepthStack ? EdfParams{{3, 2, 300, 800, 1, 10}} : EdfParams{};
        // An activity-weighted mean softens detail; the detail gain of the three finest levels
        // (the wizard's clarity setting) makes up for it.
        if (method == Weighted)
            params.p[1] = 130;
        return RunEngine(frames, method, 0, params, 0);
    }
    EdfRunFlag.store(1);
    PackedDib out = PackedDib::Create(frames[0].width(), frames[0].height(), 24);
    std::vector<const std::uint8_t*> bits;
    for (const PackedDib& f : frames)
        bits.push_back(f.bits());
    const bool ok =
        edf_single_pass(bits.data(), bits.size(), out.width(), out.height(), out.bits(), nullptr, 0, 100);
    EdfRunFlag.store(0);
    return ok ? std::move(out) : PackedDib();
}

} // namespace

class EdfSharper : public ::testing::TestWithParam<int> {};

TEST_P(EdfSharper, EveryRegionBeatsTheSharpestInput) {
    const auto frames = FocusStack(SharpPattern(kW, kH, 3), RampDepth(), kFrames, 1.5);
    const PackedDib out = Stack(frames, GetParam());
    ASSERT_TRUE(out);
    const cv::Mat result = ToMat(out);
    for (int by = 0; by < 3; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            const cv::Rect r(bx * 32 + 4, by * 32 + 4, 24, 24);
            double best = 0;
            for (const PackedDib& f : frames)
                best = std::max(best, Sharpness(ToMat(f), r));
            EXPECT_GT(Sharpness(result, r), best) << "region " << bx << "," << by;
        }
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfSharper,
                         ::testing::Values(int(Maximum), int(Weighted), int(SinglePass), int(DepthStack)));

TEST(EdfDepthStack, DepthMapFollowsKnownDepth) {
    // Four bands, each in focus in one frame.
    cv::Mat depth(kH, kW, CV_32F);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            depth.at<float>(y, x) = float(x / 32);
    const auto frames = FocusStack(SharpPattern(kW, kH, 5), depth, 4, 2.0);
    std::vector<int> found;
    RunEngine(frames, DepthStack, 0, EdfParams{{3, 2, 300, 800, 1, 10}}, 0, nullptr, [&](EdfEngine& e) {
        const std::uint32_t* d = e.AcquirePlane(kPlaneDepth);
        const int M = e.margin(), PW = e.paddedWidth();
        for (int band = 0; band < 4; ++band) {
            const std::uint32_t cell = d[std::size_t(M + kH / 2) * PW + M + band * 32 + 16];
            EXPECT_TRUE(cell & kDepthValid);
            found.push_back(int(((cell & 0xFFFF) + 128) >> 8));
        }
        e.ReleasePlaneKept(kPlaneDepth);
    });
    EXPECT_EQ(found, (std::vector<int>{0, 1, 2, 3}));
}

// Four bands, each in focus in one frame (the first, the last and two between), stacked as the
// application's jobs run: every band of the composite is about as sharp as its frame. The channels'
// votes on the depth are kept in 5 bits each up to 31 frames and in 10 bits beyond.
class EdfDepthStackOfFrames : public ::testing::TestWithParam<int> {};

TEST_P(EdfDepthStackOfFrames, EveryBandComesFromItsFrame) {
    const int count = GetParam();
    std::vector<int> focused;
    for (int band = 0; band < 4; ++band)
        focused.push_back((count - 1) * band / 3);
    cv::Mat depth(kH, kW, CV_32F);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            depth.at<float>(y, x) = float(focused[std::size_t(x / 32)]);
    // The blur between the first and the last frame is the same at any count: neighbours alike
    // enough for the registration check to match them.
    std::vector<cv::Mat> frames;
    for (const PackedDib& f : FocusStack(SharpPattern(kW, kH, 5), depth, count, 6.0 / (count - 1)))
        frames.push_back(ToMat(f));
    const BufferJobResult r = StackFrames(frames, DepthStack, false);
    ASSERT_EQ(r.code, EDF_CODE_DONE);
    for (int band = 0; band < 4; ++band) {
        const cv::Rect inner(band * 32 + 6, 8, 20, kH - 16);
        EXPECT_GT(Sharpness(r.image, inner), 0.8 * Sharpness(frames[std::size_t(focused[band])], inner))
            << count << " frames, band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, EdfDepthStackOfFrames, ::testing::Values(4, 31, 33));
