// Focus stacks at every vector level: the row loops (pyramid, fusion, depth fill, reductions) and
// the eight-at-once warps of alignment give the baseline's composite byte for byte. Their
// arithmetic is integer, or single-precision products and sums without fused multiply-adds and in
// the same order in every lane width, so nothing may differ at all.

#include "edf_scenes.h"

#include "support/every_vector_level.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace edftest;

namespace {

// Four frames of a fine pattern, each sharp in one quarter, turned, scaled and shifted a little
// against the first so that alignment fits and warps them.
std::vector<cv::Mat> DriftingFrames() {
    constexpr int kSide = 160;
    const cv::Mat picture = SharpPattern(kSide, kSide, 5);
    cv::Mat blurred;
    cv::GaussianBlur(picture, blurred, cv::Size(0, 0), 2.5);
    std::vector<cv::Mat> frames;
    for (int k = 0; k < 4; ++k) {
        cv::Mat focused = blurred.clone();
        const cv::Rect quarter((k % 2) * kSide / 2, (k / 2) * kSide / 2, kSide / 2, kSide / 2);
        picture(quarter).copyTo(focused(quarter));
        cv::Mat moved;
        cv::warpAffine(focused, moved,
                       cv::Mat(SimilarityMap(focused.size(), 1 + 0.004 * k, 0.3 * k, 1.5 * k, -0.75 * k)),
                       focused.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REFLECT);
        frames.push_back(moved);
    }
    return frames;
}

EdfOptions OptionsOf(EdfMethod method) {
    EdfOptions options;
    options.method = method;
    options.align.mode = EdfAlignShiftScaleRotate;
    if (method == DepthStack)
        options.depth = {3, 2, 300, 800, 1};
    return options;
}

} // namespace

TEST(EdfVectorLevels, EveryLevelComposesTheBaselinesPicture) {
    const std::vector<cv::Mat> frames = DriftingFrames();
    for (EdfMethod method : {Maximum, Weighted, SinglePass, DepthStack}) {
        SCOPED_TRACE(int(method));
        cv::Mat baseline;
        {
            const ScopedVectorLevelCeiling plain(VectorLevel::Baseline);
            const BufferJobResult r = StackFrames(frames, OptionsOf(method));
            ASSERT_EQ(r.code, EDF_CODE_DONE);
            baseline = r.image;
        }
        ForEveryVectorLevel([&](VectorLevel) {
            const BufferJobResult r = StackFrames(frames, OptionsOf(method));
            ASSERT_EQ(r.code, EDF_CODE_DONE);
            ASSERT_EQ(r.image.size(), baseline.size());
            EXPECT_EQ(cv::norm(r.image, baseline, cv::NORM_INF), 0.0);
        });
    }
}
