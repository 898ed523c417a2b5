// The capture library's service settings acting on frames: the demosaic method chosen (against
// OpenCV's own conversions of the same mosaic) and the frame-rate limit on an injected clock.

#include "platform/win32_types.h"
#include "sdk/capture/frame_convert.h"
#include "sdk/capture/vcore_service.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

// The demosaic method and the frame-rate limit are set without a camera handle, so they outlive a
// test. Teardown puts back method 0 and limit 0 with a baseline of 100, or the next test would
// start with leftover settings.
class VcoreServiceTest : public ::testing::Test {
protected:
    void TearDown() override {
        vcore_put_demosaic(0);
        vcore_set_framerate(0, 100);
    }
};

// Both depths carry the same picture: the 16-bit samples are the 8-bit ones times 16, so 220 + 10
// becomes 3680.
cv::Mat Mosaic(int depth) {
    // Sharp diagonal edges, where the methods differ most.
    cv::Mat m(64, 64, depth);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) {
            const int v = ((x + y) / 5) % 2 ? 220 : 30;
            if (depth == CV_8U)
                m.at<std::uint8_t>(y, x) = std::uint8_t(v + (x % 2) * 10);
            else
                m.at<std::uint16_t>(y, x) = std::uint16_t((v + (x % 2) * 10) * 16);
        }
    return m;
}

// Size and type are compared first because cv::norm throws on mismatched matrices.
bool Same(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST_F(VcoreServiceTest, TheChosenDemosaicMethodIsTheOneApplied) {
    // OpenCV names a Bayer layout after the second row's second and third pixels, so an RGGB
    // mosaic pairs with its BayerBG codes.
    const std::uint32_t rggb = MakeFourCC('R', 'G', 'G', 'B');
    struct Case {
        int index;
        int depth;
        int openCvCode;
    } cases[] = {
        {0, CV_8U, cv::COLOR_BayerBG2BGR},     {1, CV_8U, cv::COLOR_BayerBG2BGR_VNG},
        {2, CV_8U, cv::COLOR_BayerBG2BGR_EA},  {3, CV_8U, cv::COLOR_BayerBG2BGR_EA},
        {1, CV_16U, cv::COLOR_BayerBG2BGR}, // VNG takes 8-bit samples only
        {2, CV_16U, cv::COLOR_BayerBG2BGR_EA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        vcore_put_demosaic(c.index);
        const cv::Mat mosaic = Mosaic(c.depth);
        cv::Mat ours, reference;
        DemosaicToBgr(mosaic, ours, rggb);
        cv::cvtColor(mosaic, reference, c.openCvCode);
        EXPECT_TRUE(Same(ours, reference));
    }
    // The methods really differ on such a picture.
    cv::Mat bilinear, vng;
    cv::cvtColor(Mosaic(CV_8U), bilinear, cv::COLOR_BayerBG2BGR);
    cv::cvtColor(Mosaic(CV_8U), vng, cv::COLOR_BayerBG2BGR_VNG);
    EXPECT_FALSE(Same(bilinear, vng));
}

TEST_F(VcoreServiceTest, TheFrameRateLimitPassesAtMostItsFramesASecond) {
    using namespace std::chrono_literals;
    const auto t0 = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last{};
    // Replays a clock from t0 and counts the passes; 100 steps of 10 ms span 0 to 990 ms.
    auto passedOf = [&](std::chrono::milliseconds step, int frames) {
        int passed = 0;
        for (int i = 0; i < frames; ++i)
            passed += vcore_framerate_passes(t0 + i * step, &last);
        return passed;
    };
    EXPECT_EQ(passedOf(10ms, 100), 100) << "no limit: every frame";
    vcore_set_framerate(10, 100);
    // The clock restarts at t0, so a time kept from the previous run could lie ahead of it.
    last = {};
    EXPECT_EQ(passedOf(10ms, 100), 10) << "10 a second over one second of 100 frames";
    // The baseline is a percentage: 10 * 50 / 100 leaves 5 frames a second.
    vcore_set_framerate(10, 50);
    last = {};
    EXPECT_EQ(passedOf(10ms, 100), 5) << "the baseline halves it";
    unsigned limit = 0, baseline = 0;
    // Values out of range are clamped: 99 comes back as 63, and 5 as 10.
    vcore_set_framerate(99, 5);
    vcore_get_framerate(&limit, &baseline);
    EXPECT_EQ(limit, 63u);
    EXPECT_EQ(baseline, 10u);
}

} // namespace
