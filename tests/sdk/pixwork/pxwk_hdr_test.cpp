// The exposure merge on three exposures of a real photograph (tests/data/composite/coffee.png, made
// darker and brighter with clipping as a camera would): no place one shot exposes well comes out
// clipped, the result is close to enfuse's exposure fusion of the same shots (when enfuse is
// installed), and shots that cannot be merged give no image. Our exposure fusion gives OpenCV's
// MergeMertens picture for the same shots and weights, and the alignment undoes whole-pixel shifts
// (odd ones too, which its half-size search alone would miss by a pixel).

#include "sdk/pixwork/exposure_alignment.h"
#include "sdk/pixwork/exposure_fusion.h"
#include "sdk/pixwork/pxwk_hdr.h"

#include "dib_mats.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The photograph as a shot with `gain` times its exposure (linear light, sRGB-like encoding).
cv::Mat Exposure(const cv::Mat& bgr, double gain) {
    cv::Mat linear;
    bgr.convertTo(linear, CV_32F, 1.0 / 255);
    cv::pow(linear, 2.2, linear);
    linear *= gain;
    cv::min(linear, 1.0, linear);
    cv::pow(linear, 1 / 2.2, linear);
    cv::Mat out;
    linear.convertTo(out, CV_8U, 255);
    return out;
}

class PxwkHdr : public ::testing::Test {
protected:
    void SetUp() override {
        const cv::Mat photo =
            cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
        ASSERT_FALSE(photo.empty());
        for (double gain : {0.25, 1.0, 4.0})
            shots_.push_back(Exposure(photo, gain));
        for (const cv::Mat& s : shots_)
            dibs_.push_back(DibOf(s));
    }
    std::vector<const PackedDib*> Pointers() {
        std::vector<const PackedDib*> p;
        for (const PackedDib& d : dibs_)
            p.push_back(&d);
        return p;
    }
    std::vector<cv::Mat> shots_;
    std::vector<PackedDib> dibs_;
};

} // namespace

TEST_F(PxwkHdr, NoPlaceAShotExposesWellComesOutClipped) {
    const auto images = Pointers();
    const PackedDib merged = pxwk_hdr(images.data(), images.size());
    ASSERT_FALSE(merged.empty());
    ASSERT_EQ(merged.bitCount(), 24);
    cv::Mat grey, bright, normal;
    cv::cvtColor(MatOf(merged), grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(shots_[2], bright, cv::COLOR_BGR2GRAY);
    cv::cvtColor(shots_[1], normal, cv::COLOR_BGR2GRAY);
    // Where the bright shot is blown out and the normal one is well exposed.
    const cv::Mat blown = (bright >= 254) & (normal > 30) & (normal < 225);
    ASSERT_GT(cv::countNonZero(blown), 1000) << "the scene has such places";
    const cv::Mat clipped = blown & (grey >= 250);
    EXPECT_LT(cv::countNonZero(clipped), cv::countNonZero(blown) / 100);
    // The dark shot's shadows are lifted: the merge is brighter there than the dark shot.
    EXPECT_GT(cv::mean(grey)[0], cv::mean(shots_[0])[0]);
}

TEST_F(PxwkHdr, CloseToEnfuseExposureFusion) {
    if (!testsupport::HaveTool("enfuse"))
        GTEST_SKIP() << "enfuse is not installed";
    const auto dir = std::filesystem::temp_directory_path() / ("pxwk_hdr_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string command = "enfuse -o " + (dir / "out.tif").string() +
                          " --exposure-weight=0 --saturation-weight=1 --contrast-weight=1";
    for (std::size_t i = 0; i < shots_.size(); ++i) {
        const auto path = dir / ("shot" + std::to_string(i) + ".png");
        cv::imwrite(path.string(), shots_[i]);
        command += " " + path.string();
    }
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0);
    const cv::Mat reference = cv::imread((dir / "out.tif").string(), cv::IMREAD_COLOR);
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(reference.empty());
    const auto images = Pointers();
    const PackedDib merged = pxwk_hdr(images.data(), images.size());
    ASSERT_FALSE(merged.empty());
    const double db = cv::PSNR(MatOf(merged), reference);
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GE(db, 23.0); // 24.2 dB when written
}

TEST_F(PxwkHdr, ShotsThatCannotBeMergedGiveNoImage) {
    const PackedDib other =
        DibOf(cv::Mat(shots_[0].rows / 2, shots_[0].cols, CV_8UC3, cv::Scalar(90, 90, 90)));
    const PackedDib deep = PackedDib::Create(shots_[0].cols, shots_[0].rows, 48);
    const PackedDib* sizes[] = {&dibs_[0], &other};
    const PackedDib* depths[] = {&dibs_[0], &deep};
    const PackedDib* one[] = {&dibs_[0]};
    EXPECT_TRUE(pxwk_hdr(sizes, 2).empty());
    EXPECT_TRUE(pxwk_hdr(depths, 2).empty());
    EXPECT_TRUE(pxwk_hdr(one, 1).empty());
}

// The same weights and pyramid as MergeMertens, so the two differ only by float rounding: 68 to
// 116 dB when written, and under 1/255 but for a few pixels where every shot's weight is next to
// nothing (blown out in all of them), so that rounding picks the shot. An odd size checks borders.
TEST_F(PxwkHdr, ExposureFusionMatchesOpenCvMergeMertens) {
    const cv::Rect odd(0, 0, shots_[0].cols - 1, shots_[0].rows - 3);
    std::vector<cv::Mat> shots;
    for (const cv::Mat& s : shots_)
        shots.push_back(s(odd).clone());
    const ExposureFusionWeights cases[] = {{1, 1, 0}, {1, 1, 1}, {0.5f, 2, 1}, {1, 0, 0}};
    for (const ExposureFusionWeights& w : cases) {
        SCOPED_TRACE(testing::Message()
                     << "weights " << w.contrast << " " << w.saturation << " " << w.exposure);
        cv::Mat reference;
        cv::createMergeMertens(w.contrast, w.saturation, w.exposure)->process(shots, reference);
        const cv::Mat ours = FuseExposures(shots, w);
        ASSERT_EQ(ours.type(), reference.type());
        ASSERT_EQ(ours.size(), reference.size());
        const cv::Mat difference = cv::abs(ours - reference);
        const cv::Mat far = difference.reshape(1) > 1.0 / 255;
        EXPECT_LT(cv::countNonZero(far), int(far.total()) / 1000); // 0.02 % when written
        EXPECT_GT(cv::PSNR(ours, reference, 1.0), 60.0);
    }
}

TEST_F(PxwkHdr, AlignmentUndoesWholePixelShifts) {
    const cv::Point cases[][2] = {{{3, -2}, {-5, 1}}, {{1, 1}, {-1, 0}}, {{0, 4}, {6, -6}}, {{0, 0}, {2, 0}}};
    const cv::Rect inside(8, 8, shots_[0].cols - 16, shots_[0].rows - 16);
    for (const auto& moves : cases) {
        SCOPED_TRACE(testing::Message() << "dark moved by " << moves[0] << ", bright by " << moves[1]);
        std::vector<cv::Mat> shots = {cv::Mat(), shots_[1].clone(), cv::Mat()};
        cv::createAlignMTB()->shiftMat(shots_[0], shots[0], moves[0]);
        cv::createAlignMTB()->shiftMat(shots_[2], shots[2], moves[1]);
        AlignExposures(shots);
        for (std::size_t i = 0; i < shots.size(); ++i) {
            ASSERT_EQ(shots[i].size(), shots_[i].size()) << "shot " << i;
            EXPECT_EQ(cv::norm(shots[i](inside), shots_[i](inside), cv::NORM_INF), 0.0) << "shot " << i;
        }
    }
}

// Too small to align, aligned at full size, aligned at half size.
TEST_F(PxwkHdr, SmallShotsStillMerge) {
    for (const cv::Size size : {cv::Size(5, 3), cv::Size(20, 17), cv::Size(70, 65)}) {
        SCOPED_TRACE(testing::Message() << size);
        std::vector<PackedDib> small;
        for (const cv::Mat& s : shots_)
            small.push_back(DibOf(s(cv::Rect(cv::Point(100, 100), size)).clone()));
        const PackedDib* images[] = {&small[0], &small[1], &small[2]};
        const PackedDib merged = pxwk_hdr(images, 3);
        ASSERT_FALSE(merged.empty());
        EXPECT_EQ(merged.width(), size.width);
        EXPECT_EQ(merged.height(), size.height);
    }
}
