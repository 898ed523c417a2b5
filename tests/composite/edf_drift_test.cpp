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

#include <cmath>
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

enum class Picture { Smooth, Textured, Sparse, Photo, SkyObject, GradientEdges, Landscape };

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

// A sky shading from deep blue at the top to pale at the bottom.
cv::Mat SkyPicture() {
    cv::Mat m(kPicture, kPicture, CV_8UC3);
    for (int y = 0; y < kPicture; ++y) {
        const double t = double(y) / (kPicture - 1);
        m.row(y).setTo(cv::Scalar(235 - 40 * t, 150 + 60 * t, 90 + 110 * t));
    }
    return m;
}

// A smooth sky with one small dark object (a bird or a far aircraft) off the centre.
cv::Mat SkyObjectPicture() {
    cv::Mat m = SkyPicture();
    cv::ellipse(m, {300, 190}, {7, 3}, 15, 0, 360, cv::Scalar(40, 35, 30), cv::FILLED, cv::LINE_AA);
    cv::line(m, {290, 186}, {310, 194}, cv::Scalar(40, 35, 30), 2, cv::LINE_AA);
    return m;
}

// A diagonal shading crossed by a few straight edges: the sides of two panels and a thin rod.
cv::Mat GradientEdgesPicture() {
    cv::Mat m(kPicture, kPicture, CV_8UC3);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            const double t = double(x + y) / (2 * (kPicture - 1));
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<std::uint8_t>(60 + 120 * t),
                                              cv::saturate_cast<std::uint8_t>(90 + 80 * t),
                                              cv::saturate_cast<std::uint8_t>(170 - 100 * t));
        }
    cv::Mat panel = m.clone();
    cv::rectangle(panel, cv::Rect(70, 300, 160, 120), cv::Scalar(30, 40, 50), cv::FILLED, cv::LINE_AA);
    cv::rectangle(panel, cv::Rect(330, 90, 110, 200), cv::Scalar(220, 230, 240), cv::FILLED, cv::LINE_AA);
    cv::addWeighted(m, 0.5, panel, 0.5, 0, m);
    cv::line(m, {40, 120}, {470, 200}, cv::Scalar(20, 20, 20), 2, cv::LINE_AA);
    return m;
}

// Mostly sky with soft clouds, a line of hills with a few trees along the bottom and three birds:
// large smooth areas, detail in a few places only.
cv::Mat LandscapePicture() {
    cv::Mat m = SkyPicture();
    cv::Mat clouds(kPicture, kPicture, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::ellipse(clouds, {150, 110}, {90, 28}, 0, 0, 360, cv::Scalar(60, 55, 50), cv::FILLED);
    cv::ellipse(clouds, {380, 230}, {110, 32}, 5, 0, 360, cv::Scalar(50, 45, 40), cv::FILLED);
    cv::GaussianBlur(clouds, clouds, cv::Size(0, 0), 18);
    m += clouds;
    std::vector<cv::Point> hills{{0, kPicture}};
    for (int x = 0; x <= kPicture; x += 8)
        hills.emplace_back(x, int(410 + 18 * std::sin(x * 0.011) + 9 * std::sin(x * 0.037 + 1.0)));
    hills.emplace_back(kPicture, kPicture);
    cv::fillPoly(m, std::vector<std::vector<cv::Point>>{hills}, cv::Scalar(50, 95, 70), cv::LINE_AA);
    for (const int x : {60, 95, 260, 420, 455}) {
        const int foot = int(410 + 18 * std::sin(x * 0.011) + 9 * std::sin(x * 0.037 + 1.0));
        cv::line(m, {x, foot}, {x, foot - 22}, cv::Scalar(30, 45, 60), 2, cv::LINE_AA);
        cv::circle(m, {x, foot - 30}, 11, cv::Scalar(35, 80, 45), cv::FILLED, cv::LINE_AA);
    }
    for (const cv::Point bird : {cv::Point(120, 250), cv::Point(330, 70), cv::Point(352, 84)}) {
        cv::line(m, bird, bird + cv::Point(-6, -4), cv::Scalar(40, 40, 40), 1, cv::LINE_AA);
        cv::line(m, bird, bird + cv::Point(6, -4), cv::Scalar(40, 40, 40), 1, cv::LINE_AA);
    }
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
    case Picture::SkyObject:
        return SkyObjectPicture();
    case Picture::GradientEdges:
        return GradientEdgesPicture();
    case Picture::Landscape:
        return LandscapePicture();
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

// Pictures of large smooth areas, whose undrifted composite is all but exact.
bool NearlyExact(Picture p) {
    return p == Picture::SkyObject || p == Picture::GradientEdges || p == Picture::Landscape;
}

double MseOf(double psnrDb) {
    return 255.0 * 255.0 / std::pow(10.0, psnrDb / 10.0);
}

// What bilinear resampling by half a pixel each way costs the sharp picture where the composite is
// compared: the mean squared error of a blur of variance 0.25 a side.
double ResamplingLoss(const cv::Mat& picture) {
    cv::Mat soft;
    cv::GaussianBlur(picture, soft, cv::Size(0, 0), 0.5);
    const cv::Rect inner = FrameArea(0, false);
    return MseOf(cv::PSNR(picture(inner), soft(inner)));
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
    static const char* const names[] = {"Smooth",    "Textured",      "Sparse",   "Photo",
                                        "SkyObject", "GradientEdges", "Landscape"};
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
    for (const Picture p : {Picture::Smooth, Picture::Textured, Picture::Sparse, Picture::Photo,
                            Picture::SkyObject, Picture::GradientEdges, Picture::Landscape})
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
    if (!NearlyExact(c.picture)) {
        EXPECT_GE(driftDb, stillDb - 2.0);
    } else {
        // The composite of these is all but exact undrifted (above 40 dB): a decibel bound would ask
        // the resampling to lose next to nothing. The loss may be what bilinear resampling by half a
        // pixel (a blur of variance 0.25 a side) costs the sharp picture, beyond what the method
        // loses with alignment on frames that did not move (colour equalisation, frames cut at the
        // view they share).
        const BufferJobResult alignedStill =
            StackFrames(Frames(picture, false), OptionsOf(c.method, c.align));
        ASSERT_EQ(alignedStill.code, EDF_CODE_DONE);
        const double alignedStillMse = MseOf(PsnrAgainstTruth(alignedStill.image, picture, false));
        const double bound = std::max(MseOf(stillDb), alignedStillMse) + ResamplingLoss(picture);
        std::printf("%s: mean squared error undrifted %.3f (aligned %.3f), drifting %.3f, bound %.3f\n",
                    CaseName({c, 0}).c_str(), MseOf(stillDb), alignedStillMse, MseOf(driftDb), bound);
        EXPECT_LE(MseOf(driftDb), bound);
    }
    // Where one frame already holds all the detail (one object, sharp in one quarter), the stack
    // cannot do better than that frame: only where it can must it have.
    if (oneFrameDb < stillDb) {
        EXPECT_GE(driftDb, oneFrameDb + 2.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, EdfDriftTable, ::testing::ValuesIn(AllCases()), CaseName);

class EdfDriftForeignFrame : public ::testing::TestWithParam<DriftCase> {
protected:
    void SetUp() override { edf_dispatcher_start(); }
    void TearDown() override { edf_dispatcher_stop(); }
};

// A frame of another picture, or of noise, in the drifting stack cannot be matched: the job the
// focus-stacking command runs stacks the other three and names it, whatever the picture (phase
// correlation finds little in the smooth and sparse ones).
TEST_P(EdfDriftForeignFrame, IsLeftOutAndNamedAndTheRestFused) {
    const DriftCase c = GetParam();
    const cv::Mat picture = PictureOf(c.picture);
    std::vector<cv::Mat> frames = Frames(picture, true);
    if (c.method == SinglePass) {
        frames[2] = cv::Mat(frames[2].size(), frames[2].type());
        cv::randu(frames[2], 0, 256);
    } else {
        const Picture other = c.picture == Picture::Photo ? Picture::Smooth : Picture(int(c.picture) + 1);
        frames[2] = Frames(PictureOf(other), true)[2];
    }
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
    EdfOutcome outcome = job->TakeOutcome();
    ASSERT_EQ(outcome.code, EDF_CODE_DONE) << "refused frame " << outcome.refusedSource << ", fault "
                                           << outcome.fault << ", measure " << outcome.measure;
    EXPECT_EQ(outcome.leftOutSources, std::vector<std::size_t>{2});
    ASSERT_FALSE(outcome.image.empty());
    // The three frames stacked give three sharp quarters: closer to the picture than any one frame.
    const double fusedDb = PsnrAgainstTruth(ToMat(outcome.image), picture, true);
    double oneFrameDb = 0;
    for (const int k : {0, 1, 3})
        oneFrameDb = std::max(oneFrameDb, PsnrAgainstTruth(frames[std::size_t(k)], picture, true));
    std::printf("%s: three frames fused %.2f dB, best single frame %.2f dB\n", CaseName({c, 0}).c_str(),
                fusedDb, oneFrameDb);
    EXPECT_GT(fusedDb, oneFrameDb);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EdfDriftForeignFrame,
                         ::testing::Values(DriftCase{Picture::Smooth, Maximum, EdfAlignShiftScale},
                                           DriftCase{Picture::Smooth, SinglePass, EdfAlignShiftScaleRotate},
                                           DriftCase{Picture::Textured, Weighted, EdfAlignShiftScale},
                                           DriftCase{Picture::Sparse, DepthStack, EdfAlignShiftScale},
                                           DriftCase{Picture::Sparse, SinglePass, EdfAlignShiftScale},
                                           DriftCase{Picture::Photo, Maximum, EdfAlignShiftScaleRotate}),
                         CaseName);

namespace {

// A picture whose colour changes from top to bottom (a sky from deep blue to pale), with a fine
// pattern on it for the alignment to find.
cv::Mat ShadedPattern(int width, int height) {
    cv::Mat picture = SharpPattern(width, height, 23);
    picture.convertTo(picture, CV_8UC3, 0.25);
    for (int y = 0; y < height; ++y) {
        const double t = double(y) / (height - 1);
        picture.row(y) += cv::Scalar(40 + 150 * t, 60 + 100 * t, 20 + 60 * t);
    }
    return picture;
}

// The mean absolute difference of the composite from the picture where the frame it took lies,
// the largest of the three channels, inside a border no frame leaves uncovered.
double ColourError(const cv::Mat& composite, const cv::Mat& picture, const std::vector<cv::Rect>& areas) {
    constexpr int kBorder = 24;
    const cv::Rect inner(kBorder, kBorder, composite.cols - 2 * kBorder, composite.rows - 2 * kBorder);
    double best = 1e9;
    for (const cv::Rect& area : areas) {
        cv::Mat difference;
        cv::absdiff(composite(inner), picture(area)(inner), difference);
        const cv::Scalar mean = cv::mean(difference);
        best = std::min(best, std::max({mean[0], mean[1], mean[2]}));
    }
    return best;
}

} // namespace

// Frames drifting down a picture whose colour changes from top to bottom each see a part of it of
// another colour on average. Their colours are equalised over the view they share once aligned: a
// frame's own view is no measure of its lighting, and taking it for one tinted the composite by
// several levels. A frame that was lit more dimly is still brought to the others' light.
TEST(EdfDriftingColours, FramesKeepTheColourOfTheViewTheyShare) {
    const cv::Mat picture = ShadedPattern(320, 260);
    const cv::Size frame(288, 208);
    const std::vector<cv::Rect> areas = {
        {{0, 0}, frame}, {{4, 8}, frame}, {{8, 16}, frame}, {{12, 24}, frame}};
    for (const double firstLight : {1.0, 0.85}) {
        std::vector<cv::Mat> frames;
        for (const cv::Rect& area : areas)
            frames.push_back(picture(area).clone());
        frames[0].convertTo(frames[0], CV_8UC3, firstLight);
        for (const EdfMethod method : {Maximum, Weighted}) {
            const BufferJobResult r = StackFrames(frames, OptionsOf(method, EdfAlignShiftScale));
            ASSERT_EQ(r.code, EDF_CODE_DONE) << NameOf(method) << ", refused frame " << r.result;
            // Lit alike, the frames keep their colours to the level. A dimmer frame is brought up by
            // a gain rounded to 1/64: off by at most 1/128 of it (0.7 %, 1.7 levels at 255), and by
            // one level more from the gain table's and the dimming's rounding.
            const double bound = firstLight == 1.0 ? 0.5 : 2.7;
            EXPECT_LE(ColourError(r.image, picture, areas), bound)
                << NameOf(method) << ", light " << firstLight;
        }
    }
}
