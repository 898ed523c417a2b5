#include "composite/edf_options.h"
#include "composite/edf_registration_check.h"
#include "composite/edf_service.h"
#include "edf_scenes.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

using namespace edftest;

namespace {

constexpr int kW = 640, kH = 480;

// The scene displaced by (dx, dy), blurred as a frame focused elsewhere would be.
PackedDib Displaced(double dx, double dy, double blur) {
    PackedDib f = Render(kW, kH, [dx, dy](double x, double y) { return cv::Point2d(x - dx, y - dy); });
    if (blur <= 0)
        return f;
    cv::Mat m = ToMat(f);
    cv::GaussianBlur(m, m, cv::Size(0, 0), blur);
    return FromMat(m);
}

EdfResidualShift Residual(const PackedDib& reference, const PackedDib& moving) {
    return EdfMeasureResidualShift(EdfReducedGreyOfRows(reference.bits(), kW, kH, reference.stride()),
                                   EdfReducedGreyOfRows(moving.bits(), kW, kH, moving.stride()), kW);
}

struct ShiftCase {
    double dx, dy, blur;
    bool misregistered;
};

} // namespace

class EdfRegistration : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(EdfRegistration, MeasuresTheShiftLeftBetweenFrames) {
    const ShiftCase c = GetParam();
    const PackedDib reference = Displaced(0, 0, 0);
    const EdfResidualShift r = Residual(reference, Displaced(c.dx, c.dy, c.blur));
    EXPECT_EQ(EdfMisregistered(r), c.misregistered) << r.dx << "," << r.dy << " response " << r.response;
    if (c.misregistered) {
        // Rows are bottom-up: a shift down the scene is a shift up in memory.
        EXPECT_NEAR(r.dx, -c.dx, 1.0);
        EXPECT_NEAR(std::abs(r.dy), std::abs(c.dy), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shifts, EdfRegistration,
                         ::testing::Values(ShiftCase{0, 0, 0, false}, ShiftCase{0, 0, 2.5, false},
                                           ShiftCase{0.5, 0, 1.5, false}, ShiftCase{6, 0, 0, true},
                                           ShiftCase{-8, 5, 1.0, true}, ShiftCase{0, -12, 1.0, true}));

// The measurement over an area of the whole greys reads the area alone: what lies around it (here a
// scene of its own in each frame, as the parts one frame shows and its neighbour does not) does not
// move the shift, which is the one measured on the area cut out.
TEST(EdfRegistrationArea, MeasuresOverTheAreaAlone) {
    const PackedDib reference = Displaced(0, 0, 0), moving = Displaced(5, -3, 1.0);
    const cv::Mat before = EdfReducedGreyOfRows(reference.bits(), kW, kH, reference.stride());
    cv::Mat after = EdfReducedGreyOfRows(moving.bits(), kW, kH, moving.stride());
    const cv::Rect area(40, 24, before.cols - 96, before.rows - 64);
    const cv::Mat around = EdfReducedGreyOfRows(Displaced(-60, 40, 0).bits(), kW, kH, reference.stride());
    cv::Mat elsewhere = around.clone();
    after(area).copyTo(elsewhere(area));
    const EdfResidualShift cut = EdfMeasureResidualShift(
        before(area).clone(), after(area).clone(), int(std::lround(double(kW) * area.width / before.cols)));
    for (const cv::Mat& moved : {after, elsewhere}) {
        const EdfResidualShift r = EdfMeasureResidualShift(before, moved, area, kW);
        EXPECT_NEAR(r.dx, cut.dx, 0.1);
        EXPECT_NEAR(r.dy, cut.dy, 0.1);
        EXPECT_NEAR(r.response, cut.response, 0.02);
        EXPECT_NEAR(r.dx, -5.0, 0.5);
        EXPECT_TRUE(EdfMisregistered(r));
    }
}

namespace {

// A focus series whose frames drift by (4, 2) pixels each, as on a hand-held stand.
std::vector<PackedDib> DriftingStack(int count) {
    cv::Mat depth(kH / 2, kW / 2, CV_32F);
    for (int y = 0; y < depth.rows; ++y)
        for (int x = 0; x < depth.cols; ++x)
            depth.at<float>(y, x) = float(count - 1) * float(x) / float(depth.cols - 1);
    std::vector<PackedDib> frames = FocusStack(SharpPattern(kW / 2, kH / 2, 7), depth, count, 1.2);
    for (int i = 0; i < count; ++i) {
        const cv::Mat moved = (cv::Mat_<double>(2, 3) << 1, 0, 4.0 * i, 0, 1, 2.0 * i);
        cv::Mat m;
        cv::warpAffine(ToMat(frames[std::size_t(i)]), m, moved, cv::Size(kW / 2, kH / 2), cv::INTER_LINEAR,
                       cv::BORDER_REFLECT);
        frames[std::size_t(i)] = FromMat(m);
    }
    return frames;
}

struct DriftCase {
    EdfMethod method;
    bool defaultAlignment; // else no alignment
    std::int32_t code;     // the final report
    int onFrame;           // the frame the result must lie on (-1 last)
};

} // namespace

class EdfDriftingStack : public ::testing::TestWithParam<DriftCase> {};

TEST_P(EdfDriftingStack, ResultIsAlignedOrTheJobSaysItIsNot) {
    const DriftCase c = GetParam();
    const std::vector<PackedDib> frames = DriftingStack(4);
    std::vector<const std::uint8_t*> bits;
    for (const PackedDib& f : frames)
        bits.push_back(f.bits());
    EdfOptions options;
    options.method = c.method;
    if (!c.defaultAlignment)
        options.align.mode = EdfAlignNone;
    if (c.method == DepthStack)
        options.depth = {3, 2, 300, 800, 1};
    const int w = frames[0].width(), h = frames[0].height();
    PackedDib out = PackedDib::Create(w, h, 24);
    Recorder rec;
    EdfRunFlag.store(1);
    edf_run_buffer_job(bits.data(), bits.size(), w, h, out.bits(), edf_method_word(options),
                       edf_record_from_options(options), &Recorder::Callback,
                       reinterpret_cast<std::uintptr_t>(&rec));
    EdfRunFlag.store(0);
    ASSERT_EQ(rec.finals(), 1);
    ASSERT_EQ(rec.codes.back(), c.code);
    if (c.code != EDF_CODE_DONE)
        return;
    const PackedDib& target = frames[std::size_t(c.onFrame < 0 ? int(frames.size()) - 1 : c.onFrame)];
    const EdfResidualShift r =
        EdfMeasureResidualShift(EdfReducedGreyOfRows(target.bits(), w, h, target.stride()),
                                EdfReducedGreyOfRows(out.bits(), w, h, out.stride()), w);
    EXPECT_FALSE(EdfMisregistered(r)) << r.dx << "," << r.dy << " response " << r.response;
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfDriftingStack,
                         ::testing::Values(DriftCase{Maximum, false, EDF_ERR_NOT_ALIGNED, 0},
                                           DriftCase{Maximum, true, EDF_CODE_DONE, -1},
                                           DriftCase{Weighted, true, EDF_CODE_DONE, -1},
                                           DriftCase{DepthStack, false, EDF_ERR_NOT_ALIGNED, 0},
                                           DriftCase{DepthStack, true, EDF_CODE_DONE, -1},
                                           DriftCase{SinglePass, true, EDF_CODE_DONE, 0}));

namespace {

// Two frames of a drifting stack, the second replaced by `second`.
BufferJobResult StackPair(const cv::Mat& first, const cv::Mat& second, EdfMethod method) {
    EdfOptions options;
    options.method = method;
    if (method == DepthStack)
        options.depth = {3, 2, 300, 800, 1};
    return StackFrames({first, second}, options);
}

cv::Mat Moved(const cv::Mat& m, double dx, double dy) {
    cv::Mat out;
    const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, dy);
    cv::warpAffine(m, out, move, m.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
    return out;
}

struct RefusalCase {
    const char* name;
    EdfRegistrationFault fault;
};

} // namespace

class EdfRefusal : public ::testing::TestWithParam<EdfMethod> {};

// Frames of two different scenes share nothing: every method refuses them and says why.
TEST_P(EdfRefusal, FramesOfDifferentScenesAreRefusedAsSharingNoDetail) {
    const cv::Mat a = SharpPattern(kW / 2, kH / 2, 3), b = SharpPattern(kW / 2, kH / 2, 11);
    const BufferJobResult r = StackPair(a, b, GetParam());
    EXPECT_EQ(r.code, EDF_ERR_NOT_ALIGNED);
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(r.fault, std::uint32_t(EdfRegistrationFault::NoCommonDetail));
}

// A frame moved by most of the picture overlaps its neighbour too little to stack.
TEST_P(EdfRefusal, FramesThatHardlyOverlapAreRefused) {
    const cv::Mat a = SharpPattern(kW / 2, kH / 2, 3);
    const cv::Mat far = Moved(a, 0.45 * kW / 2, 0.3 * kH / 2);
    const BufferJobResult r = StackPair(a, far, GetParam());
    EXPECT_EQ(r.code, EDF_ERR_NOT_ALIGNED);
    EXPECT_EQ(r.result, 1u);
    EXPECT_NE(r.fault, std::uint32_t(EdfRegistrationFault::None));
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfRefusal, ::testing::Values(Maximum, Weighted, SinglePass, DepthStack));

// In a longer stack frames of other scenes are left out and named, and the frames of the scene
// most of the stack shows are stacked, also across a frame left out (the single pass registers the
// two halves of a stack side by side). Only a stack whose frames share nothing is refused whole,
// naming the first frame that shares nothing with the one before.
TEST(EdfStackWithFramesOfOtherScenes, LeavesThemOutAndNamesThem) {
    const cv::Mat a = SharpPattern(kW / 2, kH / 2, 3), b = SharpPattern(kW / 2, kH / 2, 11),
                  c = SharpPattern(kW / 2, kH / 2, 17);
    struct Case {
        std::vector<cv::Mat> frames;
        std::vector<std::uintptr_t> leftOut;
        std::size_t stacked; // frames of the first scene
    };
    const Case cases[] = {
        {{a, a, a, b, c}, {3, 4}, 3},       // the last two, each of its own scene
        {{a, b, a, a, c, c}, {1, 4, 5}, 3}, // one between, and a shorter run of another scene
        {{a, a, a, a, a, c}, {5}, 5},       // the last alone
        {{b, a, a, a}, {0}, 3},             // the first alone
    };
    for (const Case& stack : cases)
        for (const EdfMethod method : {Maximum, Weighted, SinglePass, DepthStack}) {
            EdfOptions options;
            options.method = method;
            if (method == DepthStack)
                options.depth = {3, 2, 300, 800, 1};
            const BufferJobResult r = StackFrames(stack.frames, options);
            ASSERT_EQ(r.code, EDF_CODE_DONE) << method << ", refused frame " << r.result;
            EXPECT_EQ(r.leftOut, stack.leftOut) << method;
            // Only frames of the first scene are in the composite: the same as theirs alone. Their
            // colours are equalised among the frames stacked, so the others leave no tint either.
            const BufferJobResult alone = StackFrames(std::vector<cv::Mat>(stack.stacked, a), options);
            ASSERT_EQ(alone.code, EDF_CODE_DONE);
            EXPECT_EQ(cv::norm(r.image, alone.image, cv::NORM_INF), 0.0) << method;
        }
}

TEST(EdfStackOfFramesSharingNothing, IsRefusedNamingTheFirstFrame) {
    const cv::Mat a = SharpPattern(kW / 2, kH / 2, 3), b = SharpPattern(kW / 2, kH / 2, 11),
                  c = SharpPattern(kW / 2, kH / 2, 17);
    for (const EdfMethod method : {Maximum, Weighted, SinglePass, DepthStack}) {
        EdfOptions options;
        options.method = method;
        if (method == DepthStack)
            options.depth = {3, 2, 300, 800, 1};
        const BufferJobResult r = StackFrames({a, b, c}, options);
        EXPECT_EQ(r.code, EDF_ERR_NOT_ALIGNED) << method;
        EXPECT_EQ(r.result, 1u) << method;
        EXPECT_EQ(r.fault, std::uint32_t(EdfRegistrationFault::NoCommonDetail)) << method;
        EXPECT_TRUE(r.leftOut.empty()) << method;
    }
}

TEST(EdfRegistrationVerdict, SaysWhichFrameAndWhy) {
    EXPECT_EQ(EdfDescribeVerdict({4, EdfRegistrationFault::ResidualShift, 32}),
              "frame 4 lies 3.2 pixels off frame 3 after alignment");
    EXPECT_EQ(EdfDescribeVerdict({2, EdfRegistrationFault::TooLittleOverlap, 31}),
              "frame 2 shares only 31 % of the picture with frame 1");
    EXPECT_EQ(EdfDescribeVerdict({1, EdfRegistrationFault::NoCommonDetail, 0}),
              "frame 1 has no detail in common with frame 0");
}
