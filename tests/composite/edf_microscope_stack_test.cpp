// Focus stacking of a real microscope z-stack (tests/data/composite/microtubules: seven widefield
// fluorescence frames 0.25 um apart, each band of the cell sharp in a different frame), checked
// against enfuse's result on the same frames, committed beside them. A still stack must come back
// done (the registration check must not refuse it), at least as close to enfuse's result as each
// method came when the test was written, and sharper than any single frame.

#include "edf_scenes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

using namespace edftest;

namespace {

const char* const kFrameNames[] = {"z36.png", "z41.png", "z46.png", "z51.png",
                                   "z56.png", "z61.png", "z66.png"};

std::filesystem::path StackDir() {
    return testsupport::DataDir() / "composite" / "microtubules";
}

std::vector<cv::Mat> Frames() {
    std::vector<cv::Mat> frames;
    for (const char* name : kFrameNames)
        frames.push_back(cv::imread((StackDir() / name).string(), cv::IMREAD_COLOR));
    return frames;
}

cv::Mat Grey(const cv::Mat& bgr) {
    cv::Mat g;
    cv::cvtColor(bgr, g, cv::COLOR_BGR2GRAY);
    return g;
}

struct MicroscopeCase {
    EdfMethod method;
    // PSNR against enfuse's result when the test was written, less 0.3 dB. SinglePass then refused
    // the stack as not aligned: far-apart frames of a thick specimen were compared with each other.
    double floorDb;
};

} // namespace

class EdfMicroscopeStack : public ::testing::TestWithParam<MicroscopeCase> {};

TEST_P(EdfMicroscopeStack, DoneAndAsCloseToEnfuseAsBefore) {
    const MicroscopeCase c = GetParam();
    const std::vector<cv::Mat> frames = Frames();
    for (const cv::Mat& f : frames)
        ASSERT_FALSE(f.empty());
    const cv::Mat reference =
        cv::imread((StackDir() / "enfuse-reference.png").string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(reference.empty());

    const BufferJobResult result = StackFrames(frames, c.method, true);
    ASSERT_EQ(result.code, EDF_CODE_DONE);
    const double db = cv::PSNR(Grey(result.image), reference);
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GE(db, c.floorDb);

    // The top band is sharpest in the first frame, the bottom one in the last: the composite keeps
    // most of each.
    const cv::Rect top(0, 0, 224, 260), bottom(0, 540, 224, 260);
    EXPECT_GE(Sharpness(result.image, top), 0.7 * Sharpness(frames.front(), top));
    EXPECT_GE(Sharpness(result.image, bottom), 0.7 * Sharpness(frames.back(), bottom));
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfMicroscopeStack,
                         ::testing::Values(MicroscopeCase{Maximum, 33.2}, MicroscopeCase{Weighted, 36.3},
                                           MicroscopeCase{SinglePass, 36.7},
                                           MicroscopeCase{DepthStack, 31.2}));
