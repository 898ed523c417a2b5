// Focus stacking of stacks that drift: four frames cut 480 x 480 from one 512 x 512 picture, each
// moved 2 columns and 3 rows on from the one before and each sharp in its own quarter of the
// picture, blurred elsewhere. Every method with either alignment mode, through the job service,
// must give a composite as close to the sharp picture as the same frames give undrifted and
// unaligned: every frame's sharp quarter in place. The pictures differ in what alignment has to go
// by: smooth shading, fine texture, a few bright specks on black, a photograph.

#include "composite/edf_background_job.h"
#include "composite/edf_options.h"
#include "composite/edf_registration_check.h"
#include "composite/edf_service.h"
#include "edf_scenes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace edftest;

namespace {

constexpr int kPicture = 512;
constexpr int kFrame = 480;
constexpr int kFrames = 4;
const cv::Point kDrift(2, 3);       // columns, rows a frame
constexpr double kOutOfFocus = 2.5; // sigma of the blur outside a frame's sharp quarter

enum class Picture { Smooth, Textured, Sparse, Photo };

cv::Mat SmoothPicture() {
    return ToMat(Render(kPicture, kPicture, [](double x, double y) { return cv::Point2d(x, y); }));
}

// Small bright specks and a few thin filaments on black, as under a fluorescence microscope.
cv::Mat SparsePicture() {
    cv::Mat m(kPicture, kPicture, CV_8UC3, cv::Scalar(8, 6, 10));
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> at(8, kPicture - 8), radius(1, 3), level(150, 255);
    for (int i = 0; i < 120; ++i)
        cv::circle(m, {at(rng), at(rng)}, radius(rng), cv::Scalar(level(rng) / 3, level(rng), level(rng) / 2),
                   cv::FILLED, cv::LINE_AA);
    for (int i = 0; i < 12; ++i)
        cv::line(m, {at(rng), at(rng)}, {at(rng), at(rng)}, cv::Scalar(60, level(rng), 90), 1, cv::LINE_AA);
    return m;
}

// The coffee cup photograph, its middle square scaled to the picture's size.
cv::Mat PhotoPicture() {
    const cv::Mat photo = cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string());
    if (photo.empty())
        return {};
    const int side = std::min(photo.cols, photo.rows);
    cv::Mat square;
    cv::resize(photo(cv::Rect((photo.cols - side) / 2, (photo.rows - side) / 2, side, side)), square,
               cv::Size(kPicture, kPicture), 0, 0, cv::INTER_CUBIC);
    return square;
}

cv::Mat PictureOf(Picture p) {
    switch (p) {
    case Picture::Smooth:
        return SmoothPicture();
    case Picture::Textured:
        return SharpPattern(kPicture, kPicture, 9);
    case Picture::Sparse:
        return SparsePicture();
    case Picture::Photo:
        return PhotoPicture();
    }
    return {};
}

// Where frame k lies in the picture, drifting or not.
cv::Rect FrameArea(int k, bool drift) {
    const cv::Point start((kPicture - kFrame) / 2 - 3, (kPicture - kFrame) / 2 - 4);
    return {start + (drift ? kDrift * k : cv::Point()), cv::Size(kFrame, kFrame)};
}

// Frame k: the picture sharp in its k-th quarter, blurred elsewhere, cut out where the frame lies.
std::vector<cv::Mat> Frames(const cv::Mat& picture, bool drift) {
    cv::Mat blurred;
    cv::GaussianBlur(picture, blurred, cv::Size(0, 0), kOutOfFocus);
    std::vector<cv::Mat> frames;
    for (int k = 0; k < kFrames; ++k) {
        cv::Mat focused = blurred.clone();
        const cv::Rect quarter((k % 2) * kPicture / 2, (k / 2) * kPicture / 2, kPicture / 2, kPicture / 2);
        picture(quarter).copyTo(focused(quarter));
        frames.push_back(focused(FrameArea(k, drift)).clone());
    }
    return frames;
}

// PSNR of the composite against the sharp picture where one of the frames lies (the composite
// takes one frame's geometry), inside a border that some frame does not cover after alignment.
double PsnrAgainstTruth(const cv::Mat& composite, const cv::Mat& picture, bool drift) {
    constexpr int kBorder = 16;
    const cv::Rect inner(kBorder, kBorder, kFrame - 2 * kBorder, kFrame - 2 * kBorder);
    double best = 0;
    for (int k = 0; k < kFrames; ++k)
        best = std::max(best, cv::PSNR(composite(inner), picture(FrameArea(k, drift))(inner)));
    return best;
}

EdfOptions OptionsOf(EdfMethod method, EdfAlignMode align) {
    EdfOptions options;
    options.method = method;
    options.align.mode = align;
    if (method == DepthStack)
        options.depth = {3, 2, 300, 800, 1};
    return options;
}

const char* NameOf(Picture p) {
    static const char* const names[] = {"Smooth", "Textured", "Sparse", "Photo"};
    return names[int(p)];
}

const char* NameOf(EdfMethod m) {
    static const char* const names[] = {"Maximum", "Weighted", "SinglePass", "DepthStack"};
    return names[int(m)];
}

struct DriftCase {
    Picture picture;
    EdfMethod method;
    EdfAlignMode align;
};

std::string CaseName(const ::testing::TestParamInfo<DriftCase>& info) {
    return std::string(NameOf(info.param.picture)) + "_" + NameOf(info.param.method) +
           (info.param.align == EdfAlignShiftScaleRotate ? "_Rotation" : "");
}

std::vector<DriftCase> AllCases() {
    std::vector<DriftCase> cases;
    for (const Picture p : {Picture::Smooth, Picture::Textured, Picture::Sparse, Picture::Photo})
        for (const EdfMethod m : {Maximum, Weighted, SinglePass, DepthStack})
            for (const EdfAlignMode a : {EdfAlignShiftScale, EdfAlignShiftScaleRotate})
                cases.push_back({p, m, a});
    return cases;
}

} // namespace

class EdfDriftTable : public ::testing::TestWithParam<DriftCase> {};

TEST_P(EdfDriftTable, AlignedCompositeIsAsCloseToTheSharpPictureAsAnUndriftedOne) {
    const DriftCase c = GetParam();
    const cv::Mat picture = PictureOf(c.picture);
    ASSERT_FALSE(picture.empty());

    const BufferJobResult still = StackFrames(Frames(picture, false), OptionsOf(c.method, EdfAlignNone));
    ASSERT_EQ(still.code, EDF_CODE_DONE) << "refused frame " << still.result << ", fault " << still.fault;
    const double stillDb = PsnrAgainstTruth(still.image, picture, false);

    const std::vector<cv::Mat> frames = Frames(picture, true);
    const BufferJobResult drifting = StackFrames(frames, OptionsOf(c.method, c.align));
    ASSERT_EQ(drifting.code, EDF_CODE_DONE)
        << "refused frame " << drifting.result << ", fault " << drifting.fault;
    const double driftDb = PsnrAgainstTruth(drifting.image, picture, true);
    // What one frame alone gives: the composite must have taken the other frames' sharp quarters.
    double oneFrameDb = 0;
    for (const cv::Mat& f : frames)
        oneFrameDb = std::max(oneFrameDb, PsnrAgainstTruth(f, picture, true));
    std::printf("%s: undrifted %.2f dB, drifting %.2f dB, best single frame %.2f dB\n",
                CaseName({c, 0}).c_str(), stillDb, driftDb, oneFrameDb);
    // Frames moved by a fraction of a pixel are resampled, which softens them a little.
    EXPECT_GE(driftDb, stillDb - 2.0);
    EXPECT_GE(driftDb, oneFrameDb + 2.0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EdfDriftTable, ::testing::ValuesIn(AllCases()), CaseName);

class EdfDriftForeignFrame : public ::testing::TestWithParam<DriftCase> {
protected:
    void SetUp() override { edf_dispatcher_start(); }
    void TearDown() override { edf_dispatcher_stop(); }
};

// A frame of another picture in the drifting stack cannot be matched: the job the focus-stacking
// command runs names it and its neighbour and gives no composite, whatever the picture (phase
// correlation finds little in the smooth and sparse ones).
TEST_P(EdfDriftForeignFrame, IsNamedAndNothingIsFused) {
    const DriftCase c = GetParam();
    std::vector<cv::Mat> frames = Frames(PictureOf(c.picture), true);
    const Picture other = c.picture == Picture::Photo ? Picture::Smooth : Picture(int(c.picture) + 1);
    frames[2] = Frames(PictureOf(other), true)[2];
    std::vector<PackedDib> images;
    std::vector<const PackedDib*> sources;
    for (const cv::Mat& f : frames)
        images.push_back(FromMat(f));
    for (const PackedDib& image : images)
        sources.push_back(&image);
    const EdfOptions options = OptionsOf(c.method, c.align);
    EdfWizardChoice choice;
    choice.method = options.method;
    choice.align = options.align.mode;
    choice.params = edf_record_from_options(options);
    const std::shared_ptr<EdfBackgroundJob> job = EdfBackgroundJob::ForImages(sources, choice);
    ASSERT_TRUE(job->Start({}));
    while (!job->WaitFor(1000)) {
    }
    const EdfOutcome outcome = job->TakeOutcome();
    EXPECT_EQ(outcome.code, EDF_ERR_NOT_ALIGNED);
    EXPECT_EQ(outcome.refusedSource, 2u);
    EXPECT_EQ(outcome.neighbourSource, 1u);
    EXPECT_TRUE(outcome.image.empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, EdfDriftForeignFrame,
                         ::testing::Values(DriftCase{Picture::Smooth, Maximum, EdfAlignShiftScale},
                                           DriftCase{Picture::Smooth, SinglePass, EdfAlignShiftScaleRotate},
                                           DriftCase{Picture::Textured, Weighted, EdfAlignShiftScale},
                                           DriftCase{Picture::Sparse, DepthStack, EdfAlignShiftScale},
                                           DriftCase{Picture::Sparse, SinglePass, EdfAlignShiftScale},
                                           DriftCase{Picture::Photo, Maximum, EdfAlignShiftScaleRotate}),
                         CaseName);
