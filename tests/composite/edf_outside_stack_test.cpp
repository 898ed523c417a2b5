// Focus stacking of real photographic stacks taken by others (tests/data/composite/pcb-*: a
// 10-frame series whose scale grows by about a quarter from the first frame to the last, and a
// 7-frame series with parallax between near and far parts, also with its exposure made to drift),
// with each method's default settings as a client keeps them. Every method must stack both, sharper than
// every input frame, without edges that no input frame has (ghosts of frames left off each other), and close
// to the free stacker's result committed beside the frames. Our result and the free stacker's are compared
// after registering one onto the other with OpenCV's feature matcher, which shares nothing with
// the alignment under test.

#include "composite/edf_options.h"
#include "composite/edf_registration_check.h"
#include "edf_scenes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace edftest;

namespace {

namespace fs = std::filesystem;

fs::path StackDir(const char* name) {
    return testsupport::DataDir() / "composite" / name;
}

std::vector<cv::Mat> Frames(const char* name) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(StackDir(name)))
        if (entry.path().filename().string().starts_with("pcb_"))
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<cv::Mat> frames;
    for (const fs::path& p : paths)
        frames.push_back(cv::imread(p.string(), cv::IMREAD_COLOR));
    return frames;
}

cv::Mat Grey(const cv::Mat& bgr) {
    cv::Mat g;
    cv::cvtColor(bgr, g, cv::COLOR_BGR2GRAY);
    return g;
}

// The similarity carrying `moving` onto `target` from ORB features and RANSAC; empty when too few
// features match.
cv::Mat RegisterByFeatures(const cv::Mat& moving, const cv::Mat& target) {
    const cv::Ptr<cv::ORB> orb = cv::ORB::create(3000);
    std::vector<cv::KeyPoint> km, kt;
    cv::Mat dm, dt;
    orb->detectAndCompute(Grey(moving), cv::noArray(), km, dm);
    orb->detectAndCompute(Grey(target), cv::noArray(), kt, dt);
    if (dm.empty() || dt.empty())
        return {};
    std::vector<cv::DMatch> matches;
    cv::BFMatcher(cv::NORM_HAMMING, true).match(dm, dt, matches);
    std::vector<cv::Point2f> from, to;
    for (const cv::DMatch& m : matches) {
        from.push_back(km[std::size_t(m.queryIdx)].pt);
        to.push_back(kt[std::size_t(m.trainIdx)].pt);
    }
    if (from.size() < 20)
        return {};
    return cv::estimateAffinePartial2D(from, to, cv::noArray(), cv::RANSAC, 2.0);
}

cv::Mat Warped(const cv::Mat& image, const cv::Mat& map, cv::Size size) {
    cv::Mat out;
    cv::warpAffine(image, out, map, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// The inner part: 10 % in from each side, where every frame of the stacks covers the picture.
cv::Rect Inner(cv::Size s) {
    return {s.width / 10, s.height / 10, s.width - s.width / 5, s.height - s.height / 5};
}

cv::Mat GradientMagnitude(const cv::Mat& bgr) {
    cv::Mat dx, dy, magnitude;
    const cv::Mat grey = Grey(bgr);
    cv::Sobel(grey, dx, CV_32F, 1, 0);
    cv::Sobel(grey, dy, CV_32F, 0, 1);
    cv::magnitude(dx, dy, magnitude);
    return magnitude;
}

// The share of the result's strong edges (Canny) where no input frame has an edge of at least half
// the strength within two pixels: edges a frame left off its neighbour draws a second time
// (sharpening may raise an edge, up to twice, but not move it). Result and frames are compared on
// the free stacker's geometry, each registered onto its result, which has one copy of every edge.
double GhostEdgeShare(const cv::Mat& result, const std::vector<cv::Mat>& frames, const cv::Mat& reference) {
    const cv::Mat resultMap = RegisterByFeatures(result, reference);
    if (resultMap.empty())
        return 1.0;
    const cv::Size size = reference.size();
    const cv::Mat registered = Warped(result, resultMap, size);
    cv::Mat edges;
    cv::Canny(Grey(registered), edges, 60, 150);
    cv::Mat strongest(size, CV_32F, cv::Scalar(0));
    for (const cv::Mat& frame : frames) {
        const cv::Mat map = RegisterByFeatures(frame, reference);
        if (map.empty())
            continue;
        cv::Mat near;
        cv::dilate(GradientMagnitude(Warped(frame, map, size)), near,
                   cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
        strongest = cv::max(strongest, near);
    }
    const cv::Mat ghost = (GradientMagnitude(registered) > 2 * strongest) & edges;
    const cv::Rect inner = Inner(size);
    const int strong = cv::countNonZero(edges(inner));
    return strong == 0 ? 1.0 : double(cv::countNonZero(ghost(inner))) / strong;
}

// PSNR against the free stacker's result over the inner part, once ours is registered onto it.
double PsnrAgainstReference(const cv::Mat& result, const cv::Mat& reference) {
    const cv::Mat map = RegisterByFeatures(result, reference);
    if (map.empty())
        return 0;
    const cv::Rect inner = Inner(reference.size());
    return cv::PSNR(Warped(result, map, reference.size())(inner), reference(inner));
}

struct OutsideCase {
    const char* stack;
    EdfMethod method;
    double floorDb; // PSNR against the free stacker's result
    EdfAlignMode align = EdfAlignOptions{}.mode;
};

std::string CaseName(const ::testing::TestParamInfo<OutsideCase>& info) {
    static const char* const methods[] = {"Maximum", "Weighted", "SinglePass", "DepthStack"};
    std::string stack = info.param.stack;
    std::replace(stack.begin(), stack.end(), '-', '_');
    return stack + "_" + methods[info.param.method] +
           (info.param.align == EdfAlignShiftScaleRotate ? "_Rotation" : "");
}

} // namespace

class EdfOutsideStack : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(EdfOutsideStack, StacksSharperThanEveryFrameWithoutGhostsCloseToTheFreeStacker) {
    const OutsideCase c = GetParam();
    const std::vector<cv::Mat> frames = Frames(c.stack);
    ASSERT_GE(frames.size(), 7u);
    // The method word and record as a client keeps them by default: alignment on, for the single
    // pass the start from the frame of most entropy, for depth stacking the settings' defaults.
    EdfParams record;
    if (c.method == DepthStack)
        record = {{3, 5, 250, 750, 5, 10}};
    const BufferJobResult r = StackFrames(frames, edf_method_word(c.method, c.align), record);
    ASSERT_EQ(r.code, EDF_CODE_DONE) << "refused frame " << r.result << ", fault " << r.fault;
    if (const char* keep = std::getenv("EDF_TEST_KEEP_RESULTS"))
        cv::imwrite((fs::path(keep) / (CaseName({c, 0}) + ".png")).string(), r.image);

    const cv::Rect inner = Inner(r.image.size());
    const double sharpness = Sharpness(r.image, inner);
    for (std::size_t k = 0; k < frames.size(); ++k)
        EXPECT_GT(sharpness, Sharpness(frames[k], inner)) << "frame " << k;

    const cv::Mat reference = cv::imread((StackDir(c.stack) / "focus-stack-reference.jpg").string());
    ASSERT_FALSE(reference.empty());
    const double ghosts = GhostEdgeShare(r.image, frames, reference);
    EXPECT_LT(ghosts, 0.02);
    const double db = PsnrAgainstReference(r.image, reference);
    EXPECT_GE(db, c.floorDb);
    std::printf("%s: sharpness %.1f, ghost edges %.3f, %.2f dB against the free stacker\n",
                CaseName({c, 0}).c_str(), sharpness, ghosts, db);
}

// Floors: PSNR against the free stacker's result when the test was written, less about 1 dB. The
// methods differ from it and from each other as fusion rules do (depth stacking sharpens most).
INSTANTIATE_TEST_SUITE_P(
    Stacks, EdfOutsideStack,
    ::testing::Values(
        OutsideCase{"pcb-breathing", Maximum, 25.5}, OutsideCase{"pcb-breathing", Weighted, 26.5},
        OutsideCase{"pcb-breathing", SinglePass, 26.5}, OutsideCase{"pcb-breathing", DepthStack, 23.0},
        OutsideCase{"pcb-parallax", Maximum, 27.0}, OutsideCase{"pcb-parallax", Weighted, 27.0},
        OutsideCase{"pcb-parallax", SinglePass, 26.5}, OutsideCase{"pcb-parallax", DepthStack, 23.5},
        OutsideCase{"pcb-breathing", Maximum, 25.0, EdfAlignShiftScaleRotate},
        OutsideCase{"pcb-parallax", SinglePass, 26.0, EdfAlignShiftScaleRotate}),
    CaseName);

class EdfOutsideStackExposure : public ::testing::TestWithParam<EdfMethod> {};

// The parallax stack again with its exposure drifting by 8 % a frame (gain and offset), as under a
// flickering lamp or an automatic exposure: alignment and the check go by detail, not brightness.
TEST_P(EdfOutsideStackExposure, StacksFramesOfDriftingExposure) {
    std::vector<cv::Mat> frames = Frames("pcb-parallax");
    for (std::size_t k = 0; k < frames.size(); ++k)
        frames[k].convertTo(frames[k], -1, 0.76 + 0.08 * double(k), 12.0 - 4.0 * double(k));
    EdfParams record;
    if (GetParam() == DepthStack)
        record = {{3, 5, 250, 750, 5, 10}};
    const BufferJobResult r =
        StackFrames(frames, edf_method_word(GetParam(), EdfAlignOptions{}.mode), record);
    ASSERT_EQ(r.code, EDF_CODE_DONE) << "refused frame " << r.result << ", fault " << r.fault;
    const double sharpness = Sharpness(r.image, Inner(r.image.size()));
    for (std::size_t k = 0; k < frames.size(); ++k)
        EXPECT_GT(sharpness, Sharpness(frames[k], Inner(r.image.size()))) << "frame " << k;
    const cv::Mat reference = cv::imread((StackDir("pcb-parallax") / "focus-stack-reference.jpg").string());
    EXPECT_LT(GhostEdgeShare(r.image, Frames("pcb-parallax"), reference), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfOutsideStackExposure,
                         ::testing::Values(Maximum, Weighted, SinglePass, DepthStack));

// The measure of ghosts finds them: the stack fused with every second frame left 6 pixels off,
// unaligned (the engine's steps alone, without the job's registration check), fails it.
TEST(EdfOutsideStack, GhostMeasureFindsFramesLeftOff) {
    const std::vector<cv::Mat> frames = Frames("pcb-parallax");
    const cv::Mat reference = cv::imread((StackDir("pcb-parallax") / "focus-stack-reference.jpg").string());
    ASSERT_FALSE(reference.empty());
    std::vector<PackedDib> offFrames;
    for (std::size_t k = 0; k < frames.size(); ++k)
        offFrames.push_back(FromMat(
            k % 2 == 0 ? frames[k]
                       : Warped(frames[k], (cv::Mat_<double>(2, 3) << 1, 0, 5, 0, 1, 3), frames[k].size())));
    const cv::Mat ghosted = ToMat(RunEngine(offFrames, Maximum, EdfAlignNone, EdfParams{}, 0));
    const double clean = GhostEdgeShare(reference, frames, reference);
    const double off = GhostEdgeShare(ghosted, frames, reference);
    std::printf("ghost edges: free stacker %.3f, frames left off %.3f\n", clean, off);
    EXPECT_LT(clean, 0.02);
    EXPECT_GT(off, 0.03);
}

// A short run of the breathing stack: its first frames are far out of focus (weak detail for the
// alignment's tiles), and the single pass brings the later, larger frames onto the first one's wider
// view, whose edge they only draw out.
TEST(EdfOutsideStack, StacksTheFirstFramesOfTheBreathingStack) {
    const std::vector<cv::Mat> frames = Frames("pcb-breathing");
    for (const EdfMethod method : {Maximum, Weighted, SinglePass, DepthStack})
        for (const std::size_t count : {2u, 3u, 4u}) {
            const std::vector<cv::Mat> first(frames.begin(), frames.begin() + std::ptrdiff_t(count));
            EdfParams record;
            if (method == DepthStack)
                record = {{3, 5, 250, 750, 5, 10}};
            const BufferJobResult r =
                StackFrames(first, edf_method_word(method, EdfAlignOptions{}.mode), record);
            EXPECT_EQ(r.code, EDF_CODE_DONE)
                << "method " << method << ", " << count << " frames: refused frame " << r.result << ", fault "
                << r.fault;
        }
}

namespace {

// The frame magnified about its centre and moved, as the next frame of a hand-held series focused
// far from the first shows it.
cv::Mat MagnifiedAndMoved(const cv::Mat& frame, double scale, cv::Point2d shift) {
    const cv::Point2d c((frame.cols - 1) / 2.0, (frame.rows - 1) / 2.0);
    return Warped(frame,
                  (cv::Mat_<double>(2, 3) << scale, 0, c.x - scale * c.x + shift.x, 0, scale,
                   c.y - scale * c.y + shift.y),
                  frame.size());
}

} // namespace

class EdfOutsidePair : public ::testing::TestWithParam<EdfMethod> {};

// Two frames focused on planes far apart (the parallax stack's nearest and farthest), as they lie
// and with the far one magnified by 3 % and moved 10 pixels: what one has sharp the other has blurred,
// and only coarse shapes are common. Every method aligns and stacks them, sharper than either, without
// ghosts. Two different photographs are still refused, the second named.
TEST_P(EdfOutsidePair, StacksFramesFocusedFarApartAndRefusesDifferentScenes) {
    const std::vector<cv::Mat> frames = Frames("pcb-parallax");
    const cv::Mat reference = cv::imread((StackDir("pcb-parallax") / "focus-stack-reference.jpg").string());
    ASSERT_FALSE(reference.empty());
    EdfParams record;
    if (GetParam() == DepthStack)
        record = {{3, 5, 250, 750, 5, 10}};
    const std::int32_t word = edf_method_word(GetParam(), EdfAlignOptions{}.mode);
    const cv::Mat nearest = frames.front();
    for (const cv::Mat& farthest : {frames.back(), MagnifiedAndMoved(frames.back(), 1.03, {-10, 4})}) {
        const BufferJobResult r = StackFrames({nearest, farthest}, word, record);
        ASSERT_EQ(r.code, EDF_CODE_DONE) << "refused frame " << r.result << ", fault " << r.fault;
        const cv::Rect inner = Inner(r.image.size());
        EXPECT_GT(Sharpness(r.image, inner), Sharpness(nearest, inner));
        EXPECT_GT(Sharpness(r.image, inner), Sharpness(farthest, inner));
        EXPECT_LT(GhostEdgeShare(r.image, {nearest, frames.back()}, reference), 0.02);
    }

    cv::Mat other = cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string());
    ASSERT_FALSE(other.empty());
    cv::resize(other, other, nearest.size(), 0, 0, cv::INTER_AREA);
    const BufferJobResult refused = StackFrames({nearest, other}, word, record);
    EXPECT_EQ(refused.code, EDF_ERR_NOT_ALIGNED);
    EXPECT_EQ(refused.result, 1u);
    EXPECT_EQ(refused.fault, std::uint32_t(EdfRegistrationFault::NoCommonDetail));
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfOutsidePair,
                         ::testing::Values(Maximum, Weighted, SinglePass, DepthStack));

namespace {

// Bright pixels whose blue stands above their green: pink to magenta highlights, a colour the
// breathing stack's frames (a gold and white push button on a green board) do not have.
int PinkHighlights(const cv::Mat& bgr) {
    int count = 0;
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            count += p[2] >= 200 && p[0] > p[1] + 5 ? 1 : 0;
        }
    return count;
}

} // namespace

// The breathing stack's frames differ in their colour sums (the view changes through the series),
// so the frames' colours are equalised with unequal gains: no method may turn their white and gold
// highlights pink.
TEST(EdfOutsideStack, HighlightsKeepTheFramesColours) {
    const std::vector<cv::Mat> frames = Frames("pcb-breathing");
    int framesMost = 0;
    for (const cv::Mat& frame : frames)
        framesMost = std::max(framesMost, PinkHighlights(frame));
    for (const EdfMethod method : {Maximum, Weighted, SinglePass, DepthStack}) {
        EdfParams record;
        if (method == DepthStack)
            record = {{3, 5, 250, 750, 5, 10}};
        const BufferJobResult r =
            StackFrames(frames, edf_method_word(method, EdfAlignOptions{}.mode), record);
        ASSERT_EQ(r.code, EDF_CODE_DONE) << method;
        EXPECT_LE(PinkHighlights(r.image), framesMost + int(r.image.total() / 10000)) << "method " << method;
    }
}

namespace {

// The share of the pixels around the frames' bright parts (within 20 pixels of where the brightest
// frame reaches grey 220, from 3 pixels out) where the result is brighter than every frame by more
// than 12 grey levels. Frames are registered onto the result by features; each frame's 5 x 5
// maximum stands for it, so that a pixel of registration error is no rim.
double BrightRimShare(const cv::Mat& result, const std::vector<cv::Mat>& frames) {
    cv::Mat brightest(result.size(), CV_8U, cv::Scalar(0));
    for (const cv::Mat& frame : frames) {
        // A frame too far out of focus to match leaves the measure stricter.
        const cv::Mat map = RegisterByFeatures(frame, result);
        if (map.empty())
            continue;
        brightest = cv::max(brightest, Grey(Warped(frame, map, result.size())));
    }
    cv::Mat part, around, tolerated;
    cv::dilate(brightest >= 220, part, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
    cv::dilate(brightest >= 220, around, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(41, 41)));
    cv::dilate(brightest, tolerated, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
    cv::Mat ring = around & ~part;
    cv::Mat inner(result.size(), CV_8U, cv::Scalar(0));
    inner(Inner(result.size())).setTo(255);
    ring &= inner;
    cv::Mat excess;
    cv::subtract(Grey(result), tolerated, excess, cv::noArray(), CV_16S);
    const int pixels = cv::countNonZero(ring);
    return pixels == 0 ? 1.0 : double(cv::countNonZero((excess > 12) & ring)) / pixels;
}

} // namespace

// The single pass's final high boost lifts the neighbourhood of bright parts above every frame (a
// bright rim, seen as haze) unless it is held within the frames' own values.
TEST(EdfOutsideStack, SinglePassDrawsNoBrightRimAroundBrightParts) {
    for (const char* stack : {"pcb-breathing", "pcb-parallax"}) {
        const std::vector<cv::Mat> frames = Frames(stack);
        const BufferJobResult r =
            StackFrames(frames, edf_method_word(SinglePass, EdfAlignOptions{}.mode), EdfParams{});
        ASSERT_EQ(r.code, EDF_CODE_DONE) << stack;
        const double rim = BrightRimShare(r.image, frames);
        std::printf("%s: bright rim share %.4f\n", stack, rim);
        // Without the hold 2.2 % (breathing) and 3.2 % (parallax); what stays is registration error.
        EXPECT_LT(rim, 0.012) << stack;
    }
}
