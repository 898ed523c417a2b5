// Focus stacking of a real photograph (tests/data/composite/coffee.png, CC0) blurred by a known
// depth map into a focus series, checked against enfuse's result on the same frames: each method
// must come at least as close to it as its output did before (PSNR floors below), also when the
// frames drift as on a hand-held stand, and a drifting series stacked without alignment must be
// reported as not aligned rather than handed back ghosted.

#include "composite/edf_options.h"
#include "composite/edf_service.h"
#include "edf_scenes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace edftest;

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 5;
constexpr double kBlurPerDepth = 1.6; // Gaussian sigma in pixels per unit of depth

cv::Mat Photo() {
    return cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
}

// Depth 0 .. kFrames - 1: a slope from left to right with a bump in the middle (the cup).
cv::Mat DepthMap(cv::Size size) {
    cv::Mat depth(size, CV_32F);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const double u = double(x) / size.width, v = double(y) / size.height;
            const double bump = std::exp(-((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) / 0.04);
            depth.at<float>(y, x) = float((kFrames - 1) * std::clamp(0.8 * u + 0.5 * bump - 0.1, 0.0, 1.0));
        }
    return depth;
}

// Frame i blurred by |depth - i|; with a drift, moved by `drift` pixels per frame away from frame
// `anchor` and breathing by 0.2 % per frame, as on a hand-held stand.
std::vector<cv::Mat> FocusSeries(const cv::Mat& photo, int anchor, cv::Point2d drift) {
    const cv::Mat depth = DepthMap(photo.size());
    std::vector<cv::Mat> blurred;
    for (int b = 0; b < 2 * kFrames; ++b) {
        cv::Mat m = photo.clone();
        if (b > 0)
            cv::GaussianBlur(photo, m, cv::Size(0, 0), kBlurPerDepth * b / 2.0);
        blurred.push_back(m);
    }
    std::vector<cv::Mat> frames;
    for (int i = 0; i < kFrames; ++i) {
        cv::Mat frame(photo.size(), CV_8UC3);
        for (int y = 0; y < photo.rows; ++y)
            for (int x = 0; x < photo.cols; ++x) {
                const float d =
                    std::min(2.0f * std::abs(depth.at<float>(y, x) - float(i)), 2.0f * kFrames - 1.001f);
                const int b = int(d);
                const float t = d - float(b);
                const cv::Vec3b p = blurred[std::size_t(b)].at<cv::Vec3b>(y, x);
                const cv::Vec3b q = blurred[std::size_t(b + 1)].at<cv::Vec3b>(y, x);
                for (int c = 0; c < 3; ++c)
                    frame.at<cv::Vec3b>(y, x)[c] = cv::saturate_cast<std::uint8_t>(p[c] * (1 - t) + q[c] * t);
            }
        const int k = i - anchor;
        if (k != 0 && (drift.x != 0 || drift.y != 0)) {
            const double s = 1.0 + 0.002 * k;
            const cv::Point2d centre(photo.cols / 2.0, photo.rows / 2.0);
            const cv::Mat move = (cv::Mat_<double>(2, 3) << s, 0, (1 - s) * centre.x + drift.x * k, 0, s,
                                  (1 - s) * centre.y + drift.y * k);
            cv::warpAffine(frame, frame, move, frame.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
        }
        frames.push_back(frame);
    }
    return frames;
}

// enfuse's focus-stacking result on the frames (contrast weight only, hard mask).
cv::Mat EnfuseResult(const std::vector<cv::Mat>& frames) {
    const fs::path dir = fs::temp_directory_path() / ("edf_photo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string command =
        "enfuse --exposure-weight=0 --saturation-weight=0 --contrast-weight=1 --hard-mask -o " +
        (dir / "enfuse.tif").string();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const fs::path p = dir / ("f" + std::to_string(i) + ".tif");
        cv::imwrite(p.string(), frames[i]);
        command += " " + p.string();
    }
    command += " > /dev/null 2>&1";
    cv::Mat result;
    if (std::system(command.c_str()) == 0)
        result = cv::imread((dir / "enfuse.tif").string(), cv::IMREAD_COLOR);
    fs::remove_all(dir);
    return result;
}

// PSNR inside the frame less a border of 4 %: edges of an aligned stack come from outside the frame.
double InnerPsnr(const cv::Mat& a, const cv::Mat& b) {
    const cv::Rect inner(a.cols / 25, a.rows / 25, a.cols - 2 * (a.cols / 25), a.rows - 2 * (a.rows / 25));
    return cv::PSNR(a(inner), b(inner));
}

// PSNR against enfuse's result of each method's output before these checks existed: on the still
// series, and on the drifting one stacked as users got it then (without alignment, ghosted, yet
// reported done).
struct PhotoCase {
    EdfMethod method;
    double stillFloorDb;
    double driftFloorDb;
};

} // namespace

class EdfPhotoStack : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(EdfPhotoStack, AsCloseToEnfuseAsBeforeAlignedOrDrifting) {
    if (!testsupport::HaveTool("enfuse"))
        GTEST_SKIP() << "enfuse is not installed";
    const PhotoCase c = GetParam();
    const cv::Mat photo = Photo();
    ASSERT_FALSE(photo.empty());
    const int anchor = c.method == SinglePass ? 0 : kFrames - 1; // the frame the others are aligned onto
    const std::vector<cv::Mat> still = FocusSeries(photo, anchor, {0, 0});
    const cv::Mat reference = EnfuseResult(still);
    ASSERT_FALSE(reference.empty());

    const BufferJobResult aligned = StackFrames(still, c.method, false);
    ASSERT_EQ(aligned.code, EDF_CODE_DONE);
    const double stillDb = InnerPsnr(aligned.image, reference);
    EXPECT_GE(stillDb, c.stillFloorDb);

    const std::vector<cv::Mat> drifting = FocusSeries(photo, anchor, {1.5, -1.0});
    const BufferJobResult moved = StackFrames(drifting, c.method, true);
    ASSERT_EQ(moved.code, EDF_CODE_DONE);
    const double driftDb = InnerPsnr(moved.image, reference);
    EXPECT_GE(driftDb, c.driftFloorDb);

    if (c.method != SinglePass) {
        const BufferJobResult ghosted = StackFrames(drifting, c.method, false);
        EXPECT_EQ(ghosted.code, EDF_ERR_NOT_ALIGNED);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfPhotoStack,
                         ::testing::Values(PhotoCase{Maximum, 38.3, 20.4}, PhotoCase{Weighted, 38.7, 21.1},
                                           // The single pass no longer resamples still frames, and
                                           // registers drifting ones along the stack instead of each
                                           // onto the first: 0.03 and 0.25 dB below its floors then.
                                           PhotoCase{SinglePass, 29.8, 30.2},
                                           PhotoCase{DepthStack, 30.8, 19.6}));
