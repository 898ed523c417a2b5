/*
 * Runs the focus-stacking engine on small synthetic frames and checks its plane table, pyramid
 * sizes, margins, depth-map steps and finished composites. Tests of single steps drive an
 * EdfEngine directly: frames are loaded first, then planes are acquired by id, read or filled, and
 * released before the next step runs. Tests of whole runs go through RunEngine and compare the
 * pictures that come back. The EdfFlag handed to an engine has to outlive it and starts at 1;
 * storing 0 cancels the run.
 */
#include "composite/edf_colour_equalisation.h"
#include "edf_scenes.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <thread>

using namespace edftest;

namespace {

// Renders the same identity-mapped scene n times, so each frame has a buffer of its own with equal
// content. The pointers tests take with bits() point into these frames, so the returned vector
// must stay alive while an engine loads from them.
std::vector<PackedDib> IdenticalFrames(int w, int h, int n) {
    std::vector<PackedDib> frames;
    for (int i = 0; i < n; ++i)
        frames.push_back(Render(w, h, [](double x, double y) { return cv::Point2d(x, y); }));
    return frames;
}

double MaxAbsDiff(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat d;
    cv::absdiff(a, b, d);
    double mx = 0;
    // minMaxLoc with no mask takes single-channel data only, so the three channels are laid out as
    // one; the result is the worst difference of any channel.
    cv::minMaxLoc(d.reshape(1), nullptr, &mx);
    return mx;
}

double MeanAbsDiff(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat d;
    cv::absdiff(a, b, d);
    const cv::Scalar m = cv::mean(d);
    return (m[0] + m[1] + m[2]) / 3;
}

} // namespace

TEST(EdfPool, TableEvictsOldestUnheldScratchPlane) {
    EdfFlag flag{1};
    // A depth-map engine: it binds the depth plane (515) at loading, as the table below counts.
    EdfEngine engine(true, &flag, nullptr, 0);
    // Set before loading, so that the buffer count and the evictions below are those of a run
    // without workers.
    engine.ForceWorkerCount(0);
    auto frames = IdenticalFrames(40, 30, 3);
    std::vector<const std::uint8_t*> bits;
    for (auto& f : frames)
        bits.push_back(f.bits());
    ASSERT_TRUE(engine.LoadFrameBuffers(bits.data(), 3, 40, 30));
    EXPECT_EQ(engine.bufferCount(), 67);
    // 512, 515 and three frames are bound; fill the table with kept frame ids and scratch ids.
    for (int id = 3; id < 3 + 38; ++id) {
        ASSERT_NE(engine.AcquirePlane(id), nullptr);
        engine.ReleasePlaneKept(id);
    }
    // These 24 scratch planes bring the table to exactly 67, so nothing has been evicted yet. Ids
    // are acquired in rising order, which makes 516 the oldest.
    for (int id = 516; id < 540; ++id) {
        ASSERT_NE(engine.AcquirePlane(id), nullptr);
        if (id == 520) {
            // Holds are counted: two acquires and one release leave 520 held, which is what
            // protects it from eviction below.
            ASSERT_NE(engine.AcquirePlane(id), nullptr); // held twice
            engine.ReleasePlane(id);
        } else {
            engine.ReleasePlane(id);
        }
    }
    // 67 buffers in use; the 68th live plane evicts the oldest unheld scratch plane (516).
    ASSERT_NE(engine.AcquirePlane(540), nullptr);
    EXPECT_FALSE(engine.planeHasBuffer(516));
    EXPECT_TRUE(engine.planeHasBuffer(517));
    EXPECT_TRUE(engine.planeHasBuffer(0));
    // 520 is still held once: it survives while 517.. go first.
    for (int id = 541; id < 546; ++id)
        ASSERT_NE(engine.AcquirePlane(id), nullptr);
    EXPECT_TRUE(engine.planeHasBuffer(520));
    EXPECT_FALSE(engine.planeHasBuffer(517));
    engine.ReleasePlane(520);
    // Kept planes go only when no scratch plane is left; frame planes stay bound meanwhile.
    EXPECT_TRUE(engine.planeHasBuffer(3));
}

// Each level halves the one before, rounds up to an even size and adds a border of 4 cells in all.
// For 672 wide: 672 + 4 = 676, 336 + 4 = 340, and later 42 / 2 = 21 becomes 22 + 4 = 26.
TEST(EdfPyramid, LevelGeometryOf640x480) {
    EdfFlag flag{1};
    EdfEngine engine(false, &flag, nullptr, 0);
    PackedDib frame = PackedDib::Create(640, 480, 24);
    const std::uint8_t* bits[] = {frame.bits()};
    ASSERT_TRUE(engine.LoadFrameBuffers(bits, 1, 640, 480));
    // The margin of 16 lies on both sides: 640 + 32 = 672 and 480 + 32 = 512.
    EXPECT_EQ(engine.paddedWidth(), 672);
    EXPECT_EQ(engine.paddedHeight(), 512);
    EXPECT_EQ(engine.margin(), 16);
    engine.PreparePyramids();
    const int want[][2] = {{676, 516}, {340, 260}, {172, 132}, {88, 68}, {46, 36}, {26, 20},
                           {16, 12},   {10, 8},    {8, 6},     {6, 6},   {6, 6}};
    ASSERT_EQ(engine.levelCount(), 9);
    // Sizes are asked for two indices beyond the level count of 9; there the halving has bottomed
    // out at 2 + 4 = 6.
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(engine.levelWidth(i), want[i][0]) << i;
        EXPECT_EQ(engine.levelHeight(i), want[i][1]) << i;
    }
    // Level 2 starts right after the cells of level 1, so offsets count from level 1 and leave out
    // the 676 x 516 cells of level 0.
    EXPECT_EQ(engine.levelOffset(2), 340 * 260);
}

TEST(EdfEngine, LoadingMirrorsMargins) {
    EdfFlag flag{1};
    EdfEngine engine(false, &flag, nullptr, 0);
    auto frames = IdenticalFrames(50, 40, 1);
    const std::uint8_t* bits[] = {frames[0].bits()};
    ASSERT_TRUE(engine.LoadFrameBuffers(bits, 1, 50, 40));
    const int M = engine.margin(), PW = engine.paddedWidth();
    const std::uint32_t* p = engine.AcquirePlane(0);
    const std::uint8_t* src = frames[0].row(3);
    // Source bytes lie in the order blue, green, red, so pixel 2 is bytes 6 to 8. The plane packs
    // them as 0xRRGGBB under a state byte, which is 1 for a cell inside the picture.
    EXPECT_EQ(p[std::size_t(M + 3) * PW + M + 2], 0x01000000u | (src[8] << 16) | (src[7] << 8) | src[6]);
    // Column M - 1 mirrors column M + 1, with the outside state byte.
    EXPECT_EQ(p[std::size_t(M + 3) * PW + M - 1],
              (p[std::size_t(M + 3) * PW + M + 1] & 0xFFFFFFu) | 0x10000000u);
    engine.ReleasePlaneKept(0);
}

// The parameter is the stacking method.
class EdfIdentical : public ::testing::TestWithParam<int> {};

// Stacking equal frames has to give the frame back, whichever frame a method picks or however it
// mixes them. The depth stack gets wider limits, a mean of 6 and a worst of 30, where the other
// two may differ by one step at most.
TEST_P(EdfIdentical, StackReturnsItsFrame) {
    auto frames = IdenticalFrames(96, 80, 3);
    EdfParams params;
    params.p[0] = 100, params.p[1] = 100, params.p[2] = 100;
    // The depth stack reads its settings from the same array but needs a set of its own, so all
    // six values are replaced.
    if (GetParam() == DepthStack)
        params = EdfParams{{3, 1, 400, 900, 1, 10}};
    PackedDib out = RunEngine(frames, GetParam(), 0, params, 0);
    ASSERT_TRUE(out);
    const double mean = MeanAbsDiff(ToMat(out), ToMat(frames[0])),
                 worst = MaxAbsDiff(ToMat(out), ToMat(frames[0]));
    EXPECT_LT(mean, GetParam() == DepthStack ? 6.0 : 0.5);
    EXPECT_LE(worst, GetParam() == DepthStack ? 30.0 : 1.0);
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfIdentical,
                         ::testing::Values(int(Maximum), int(Weighted), int(DepthStack)));

TEST(EdfEngine, MaximumBrightnessGainDoublesAndClamps) {
    auto frames = IdenticalFrames(64, 48, 2);
    EdfParams base, bright;
    bright.p[0] = 200;
    const cv::Mat a = ToMat(RunEngine(frames, Maximum, 0, base, 0));
    const cv::Mat b = ToMat(RunEngine(frames, Maximum, 0, bright, 0));
    cv::Mat doubled;
    // convertTo saturates, so values of 128 and more become 255 here, as the engine's gain must
    // clamp them too. The limit of 2 leaves room for doubling a value that was already rounded:
    // half a step lost in the first run counts as a whole one here.
    a.convertTo(doubled, CV_8UC3, 2.0);
    EXPECT_LE(MaxAbsDiff(doubled, b), 2.0);
}

// The parameter pairs a stacking method with an alignment mode.
class EdfWorkers : public ::testing::TestWithParam<std::pair<int, int>> {};

// Splitting the work among threads must not change a single bit, so the run without workers is the
// reference for 2 and 4 workers.
TEST_P(EdfWorkers, CountsGiveBitIdenticalResults) {
    const auto [method, align] = GetParam();
    cv::Mat depth(70, 90, CV_32F);
    for (int y = 0; y < depth.rows; ++y)
        for (int x = 0; x < depth.cols; ++x)
            depth.at<float>(y, x) = 3.0f * float(x) / float(depth.cols - 1);
    auto frames = FocusStack(SharpPattern(90, 70, 7), depth, 4, 1.2);
    EdfParams params = method == DepthStack ? EdfParams{{3, 2, 300, 700, 3, 10}} : EdfParams{};
    const PackedDib none = RunEngine(frames, method, align, params, 0);
    for (int workers : {2, 4}) {
        const PackedDib with = RunEngine(frames, method, align, params, workers);
        ASSERT_EQ(with.size(), none.size());
        // The compare starts at the pixel bits, not at the start of the block, so it covers 40
        // bytes less than size(); using the full size would read past the end.
        EXPECT_EQ(std::memcmp(with.bits(), none.bits(), none.size() - 40), 0) << workers;
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, EdfWorkers,
                         ::testing::Values(std::pair{int(Maximum), 0}, std::pair{int(Weighted), 0},
                                           std::pair{int(DepthStack), 0}, std::pair{int(Maximum), 1},
                                           std::pair{int(Maximum), 2}));

namespace {

// Makes a frame of one colour, so that an expected value does not depend on position or on
// mirrored margins.
PackedDib Flat(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    PackedDib d = PackedDib::Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            d.row(y)[3 * x] = b;
            d.row(y)[3 * x + 1] = g;
            d.row(y)[3 * x + 2] = r;
        }
    return d;
}

} // namespace

TEST(EdfEngine, WorkersOnlyForLargeRuns) {
    EdfFlag flag{1};
    auto run = [&](int n, int w, int h) {
        EdfEngine engine(false, &flag, nullptr, 0);
        PackedDib f = PackedDib::Create(w, h, 24);
        // All n entries point at one bitmap, which is enough because only the number and size of
        // the frames matter here.
        std::vector<const std::uint8_t*> bits(std::size_t(n), f.bits());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda
        // returning a count cannot do.
        EXPECT_TRUE(engine.LoadFrameBuffers(bits.data(), n, w, h));
        return engine.workerCount();
    };
    // The pixel totals are 196,608 here and 1,920,000 in the next run, both without workers,
    // against 8,294,400 in the run that gets them.
    EXPECT_EQ(run(3, 256, 256), 0);
    EXPECT_EQ(run(8, 120, 2000), 0);
    // hardware_concurrency() may return 0 when the number is unknown; the check is then skipped,
    // as on a single core.
    if (std::thread::hardware_concurrency() >= 2) {
        const int workers = run(4, 1920, 1080);
        EXPECT_TRUE(workers == 2 || workers == 4) << workers;
    }
}

// The callback clears the flag as soon as the first frame is reported. Loading must then stop
// before a second frame is reported, return false and send the cancel code exactly once.
TEST(EdfEngine, CancelDuringLoadingReportsOnce) {
    struct Rec {
        std::vector<std::int32_t> codes;
        EdfFlag* flag;
        static void* Cb(std::uintptr_t, std::uint32_t, std::int32_t, std::uintptr_t user, std::int32_t code) {
            // The engine hands the user value back unchanged, so it carries the address of rec,
            // which therefore has to outlive the engine.
            auto* self = reinterpret_cast<Rec*>(user);
            self->codes.push_back(code);
            if (code == EDF_CODE_FRAME_LOADED)
                self->flag->store(0);
            return nullptr;
        }
    };
    EdfFlag flag{1};
    Rec rec{{}, &flag};
    EdfEngine engine(false, &flag, &Rec::Cb, reinterpret_cast<std::uintptr_t>(&rec));
    auto frames = IdenticalFrames(32, 32, 3);
    const std::uint8_t* bits[] = {frames[0].bits(), frames[1].bits(), frames[2].bits()};
    EXPECT_FALSE(engine.LoadFrameBuffers(bits, 3, 32, 32));
    EXPECT_EQ(rec.codes, (std::vector<std::int32_t>{2, EDF_CODE_FRAME_LOADED, EDF_ERR_CANCELLED}));
}

TEST(EdfEngine, TooManyFramesAreRefused) {
    std::vector<std::int32_t> codes;
    EdfFlag flag{1};
    // The lambda captures nothing, so that it converts to the plain function pointer the engine
    // takes; the code list travels through the user value instead.
    auto cb = [](std::uintptr_t r, std::uint32_t, std::int32_t, std::uintptr_t user,
                 std::int32_t code) -> void* {
        reinterpret_cast<std::vector<std::int32_t>*>(user)->push_back(code);
        EXPECT_EQ(r, 484u);
        return nullptr;
    };
    EdfEngine engine(false, &flag, cb, reinterpret_cast<std::uintptr_t>(&codes));
    // One frame above the limit of 484, which the callback receives as its first argument. The
    // pointers are null, so the count has to be refused before any frame is read.
    std::vector<const std::uint8_t*> bits(485, nullptr);
    EXPECT_FALSE(engine.LoadFrameBuffers(bits.data(), 485, 8, 8));
    EXPECT_EQ(codes, (std::vector<std::int32_t>{EDF_ERR_TOO_MANY}));
}

TEST(EdfDepthStack, BlendFollowsFractionalDepth) {
    EdfFlag flag{1};
    EdfEngine engine(true, &flag, nullptr, 0);
    std::vector<PackedDib> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(Flat(20, 20, std::uint8_t(10 + 50 * i), 100, 200));
    std::vector<const std::uint8_t*> bits;
    for (auto& f : frames)
        bits.push_back(f.bits());
    ASSERT_TRUE(engine.LoadFrameBuffers(bits.data(), 4, 20, 20));
    std::uint32_t* depth = engine.AcquirePlane(kPlaneDepth);
    const std::size_t cells = std::size_t(engine.paddedWidth()) * engine.paddedHeight();
    // Depth is held in 256ths of a frame, counted from 0: 640 / 256 = 2.5. The whole plane is
    // filled, margins included, because the cells checked below lie in its first row.
    std::fill(depth, depth + cells, 640u | kDepthValid);
    depth[5] = kDepthUnknown;
    // Released as kept, so that the depth values are still there when BlendByDepth acquires the
    // plane.
    engine.ReleasePlaneKept(kPlaneDepth);
    engine.BlendByDepth();
    const std::uint32_t* out = engine.AcquirePlane(kPlaneResult);
    // 2.5 frames: frames 2 and 3 in the ratio 127 : 128.
    EXPECT_EQ(out[100] & 0xFF, (110u * 127 + 160u * 128) / 255);
    EXPECT_EQ(out[100] >> 24, 1u);
    // A cell of unknown depth gets no colour, only the state byte 2.
    EXPECT_EQ(out[5], 0x02000000u);
    engine.ReleasePlaneKept(kPlaneResult);
}

TEST(EdfDepthStack, ContrastStretchBlackPoint) {
    EdfFlag flag{1};
    EdfEngine engine(true, &flag, nullptr, 0);
    PackedDib f = Flat(20, 20, 20, 20, 20);
    // One blue byte at 255 makes the values reach the top of the range; the cell checked below
    // lies well away from it.
    f.row(3)[0] = 255;
    const std::uint8_t* bits[] = {f.bits()};
    ASSERT_TRUE(engine.LoadFrameBuffers(bits, 1, 20, 20));
    // The composite becomes frame 1; a histogram starting at 20 with contrast 1 puts black at 1.
    std::uint32_t* result = engine.AcquirePlane(kPlaneResult);
    const std::uint32_t* frame = engine.AcquirePlane(0);
    // The loaded frame itself serves as the composite. The result plane has to be filled and
    // released before AppendResultFrame turns it into a frame, which StretchContrast then works
    // from.
    std::copy(frame, frame + std::size_t(engine.paddedWidth()) * engine.paddedHeight(), result);
    engine.ReleasePlaneKept(0);
    engine.ReleasePlaneKept(kPlaneResult);
    engine.AppendResultFrame();
    engine.StretchContrast(1);
    const std::uint32_t* out = engine.AcquirePlane(kPlaneResult);
    const int M = engine.margin(), PW = engine.paddedWidth();
    EXPECT_EQ(out[std::size_t(M + 10) * PW + M + 10] & 0xFF,
              std::uint32_t((20 - 1) * (255.0 / (255 - 1 - 1))));
    engine.ReleasePlaneKept(kPlaneResult);
}

TEST(EdfDepthStack, SmallIslandsBecomeUnknown) {
    EdfFlag flag{1};
    EdfEngine engine(true, &flag, nullptr, 0);
    PackedDib f = Flat(40, 40, 1, 2, 3);
    const std::uint8_t* bits[] = {f.bits(), f.bits(), f.bits(), f.bits()};
    ASSERT_TRUE(engine.LoadFrameBuffers(bits, 4, 40, 40));
    const int PW = engine.paddedWidth();
    std::uint32_t* depth = engine.AcquirePlane(kPlaneDepth);
    std::fill(depth, depth + std::size_t(PW) * engine.paddedHeight(), kDepthUnknown);
    // Takes coordinates in the padded plane, without adding the margin, and stores a whole frame
    // number as 256ths with the valid mark.
    auto set = [&](int x, int y, int frame) {
        depth[std::size_t(y) * PW + x] = std::uint32_t(frame * 256) | kDepthValid;
    };
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            set(x, y, 1); // a large region
    set(30, 30, 1);       // a pair: fewer than 3 cells
    set(31, 30, 1);
    set(5, 5, 3); // a single cell of another frame inside the region: survives the first pass,
                  // removed by the second
    engine.ReleasePlaneKept(kPlaneDepth);
    engine.RemoveIslands(1);
    depth = engine.AcquirePlane(kPlaneDepth);
    EXPECT_EQ(depth[std::size_t(30) * PW + 30], kDepthUnknown);
    EXPECT_EQ(depth[std::size_t(5) * PW + 5], kDepthUnknown);
    // The large region itself must survive both passes with its depth unchanged.
    EXPECT_EQ(depth[std::size_t(2) * PW + 2], 256u | kDepthValid);
    engine.ReleasePlaneKept(kPlaneDepth);
}

namespace {

// One colour before and after equalisation, without the top byte of the cell.
struct EqualisedCase {
    std::uint32_t in;  // 0xRRGGBB
    std::uint32_t out; // after gains 76, 68, 70 (in 64ths)
};

} // namespace

// The gains of a frame whose red lags the last frame's most (as in a focus-breathing stack, where
// the view changes through the series): a channel that passes 255 clips on its own, so white and
// clipped highlights stay white (scaling the pixel to keep the gained ratios turned them pink), and
// colours below 255 take the gains.
TEST(EdfColourEqualisation, ChannelsClipOnTheirOwnAndHighlightsStayWhite) {
    // The gain of a channel is its reference sum over its own sum: 76000 / 64000 is 76 / 64 for
    // red. Mid grey then gives 128 * 76 / 64 = 152 = 0x98.
    const EdfChannelSums sums{64 * 1000, 64 * 1000, 64 * 1000}, reference{76 * 1000, 68 * 1000, 70 * 1000};
    const EqualisedCase cases[] = {
        {0xFFFFFF, 0xFFFFFF}, // clipped white
        {0xFEFEFE, 0xFFFFFF}, // all but clipped
        {0xFFFAC8, 0xFFFFDA}, // a yellow highlight: red clipped; green, blue raised by their gains
        {0x808080, 0x98888C}, // mid grey takes the gains
        {0x000000, 0x000000},
    };
    for (const EqualisedCase& c : cases) {
        // The 5 in the top byte stands outside the colour and must come through the scaling
        // unchanged.
        std::uint32_t cell = (5u << 24) | c.in;
        ScaleChannels(&cell, 1, sums, reference);
        EXPECT_EQ(cell, (5u << 24) | c.out) << std::hex << c.in;
    }
}
