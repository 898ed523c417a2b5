/*
 * Checks the pixel arithmetic of colour compositing against results worked out separately, by
 * formula or with OpenCV. A channel's picture goes through its level table, is scaled by its dye,
 * shifted by its own offset plus the global one, and added with saturation; the global levels come
 * last, on the sum. Helpers build small pictures and listed channels, and Compose runs a whole
 * composition on a fresh composite and returns it as a matrix. The level fit is checked by putting
 * its result back through the level table.
 */
#include "composite/colour/colour_best_fit.h"
#include "composite/colour/colour_composition.h"
#include "composite/colour/colour_levels.h"
#include "support/test_images.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>
#include <memory>

using testsupport::MatOf;
using testsupport::RandomDib;
using testsupport::SameImage;

namespace {

std::shared_ptr<const PackedDib> Shared(PackedDib image) {
    return std::make_shared<const PackedDib>(std::move(image));
}

// An image of the given depth filled from a top-down OpenCV matrix.
PackedDib DibOf(const cv::Mat& m) {
    PackedDib image = PackedDib::Create(m.cols, m.rows, m.channels() == 1 ? 8 : 24);
    // Copied row by row, because the rows of a DIB are padded to four bytes and those of the
    // matrix need not be.
    for (int y = 0; y < m.rows; ++y)
        std::memcpy(image.topRow(y), m.ptr(y), m.cols * m.elemSize());
    return image;
}

// Sets both listed and visible, since a channel that lacks either adds nothing to the composite.
CompositeChannel Channel(std::shared_ptr<const PackedDib> image, COLORREF dye, int dx = 0, int dy = 0,
                         ChannelLevels levels = {}) {
    CompositeChannel c;
    c.image = std::move(image);
    c.dye = dye;
    c.offsetX = dx;
    c.offsetY = dy;
    c.levels = levels;
    c.listed = true;
    c.visible = true;
    return c;
}

// The calibration is thrown away here; a test that needs it calls ComposeChannels itself.
cv::Mat Compose(const std::vector<CompositeChannel>& channels, int w, int h, CompositeGlobals globals = {}) {
    PackedDib composite = CreateCompositeImage(w, h);
    double calibration = 0;
    ComposeChannels(composite, channels, globals, calibration);
    return MatOf(composite);
}

cv::Mat White(int w, int h) {
    return cv::Mat(h, w, CV_8UC3, cv::Scalar::all(255));
}

} // namespace

struct LevelCase {
    ChannelLevels levels;
    int level;
    int expected;
};

TEST(ColourLevels, TableMatchesTheKnownLevels) {
    // Each row moves one setting away from 50. Full brightness adds 128 and clamps, so 127 gives
    // 255. Contrast turns about 128, which stays put while 0 rises to 55. The gamma rows fit
    // powers of about 5 and 0.1: 255 x (128/255)^5 is 8.1, and 255 x (1/255)^0.1 is 146.5.
    const LevelCase cases[] = {
        {{100, 50, 50}, 0, 128}, {{100, 50, 50}, 127, 255}, {{100, 50, 50}, 255, 255},
        {{50, 0, 50}, 0, 55},    {{50, 0, 50}, 128, 128},   {{50, 0, 50}, 255, 200},
        {{50, 100, 50}, 96, 0},  {{50, 100, 50}, 159, 255}, {{50, 100, 50}, 0, 0},
        {{50, 50, 0}, 128, 8},   {{50, 50, 100}, 1, 147},
    };
    for (const LevelCase& c : cases) {
        const LevelTable table = BuildLevelTable(c.levels);
        EXPECT_EQ(table[c.level], c.expected) << c.levels.brightness << "/" << c.levels.contrast << "/"
                                              << c.levels.gamma << " level " << c.level;
    }
    const LevelTable neutral = BuildLevelTable({});
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(neutral[i], i);
}

TEST(ColourLevels, OnlyEightAndTwentyFourBitImagesChange) {
    PackedDib grey = RandomDib(9, 4, 8, 1);
    PackedDib expected = grey.Clone();
    ASSERT_TRUE(ApplyLevelAdjustment(grey, {50, 50, 0}));
    cv::Mat want;
    const LevelTable table = BuildLevelTable({50, 50, 0});
    // The cast is needed because cv::Mat takes a plain pointer; cv::LUT just reads the table.
    cv::LUT(MatOf(expected), cv::Mat(1, 256, CV_8U, const_cast<std::uint8_t*>(table.data())), want);
    EXPECT_TRUE(SameImage(MatOf(grey), want));
    // The adjustment goes into the pixels of an 8-bit image, and its 256 palette entries of four
    // bytes stay as they were.
    EXPECT_EQ(std::memcmp(grey.colorTable(), expected.colorTable(), 1024), 0);

    PackedDib deep = RandomDib(5, 3, 16, 2);
    PackedDib before = deep.Clone();
    // Even the most extreme levels must leave a 16-bit image untouched, and the false result tells
    // the caller so.
    EXPECT_FALSE(ApplyLevelAdjustment(deep, {0, 0, 0}));
    EXPECT_EQ(std::memcmp(deep.data(), before.data(), deep.size()), 0);
}

TEST(ColourComposition, TablePathEqualsTheDoubleFormulaForEveryDyeAndLevel) {
    cv::Mat ramp(1, 256, CV_8UC3);
    for (int s = 0; s < 256; ++s)
        ramp.at<cv::Vec3b>(0, s) = cv::Vec3b(std::uint8_t(s), std::uint8_t(s), std::uint8_t(s));
    const auto source = Shared(DibOf(ramp));
    // Three starting values: black, a middle one, and 200, where a contribution above 55 has to
    // saturate.
    for (int start : {0, 37, 200}) {
        for (int d = 0; d < 256; ++d) {
            PackedDib composite = CreateCompositeImage(256, 1);
            std::memset(composite.bits(), start, composite.stride());
            AddChannel(composite, Channel(source, RGB(BYTE(d), BYTE(d), BYTE(d))), {});
            for (int s = 0; s < 256; ++s) {
                // Adding 0.5 and truncating rounds to the nearest level: dye 128 on grey 100 gives
                // 50.2, on 37 that is 87.7 with the half, so 87. The dye and the ramp are equal in
                // all three components, so looking at the first byte of each pixel is enough.
                const double v = std::clamp(d * double(s) / 255 + start + 0.5, 0.0, 255.0);
                ASSERT_EQ(composite.row(0)[s * 3], int(v))
                    << "dye " << d << " level " << s << " on " << start;
            }
        }
    }
}

TEST(ColourComposition, DyesAddWithSaturation) {
    const auto white = Shared(DibOf(White(6, 4)));
    EXPECT_TRUE(SameImage(Compose({Channel(white, RGB(0, 255, 0))}, 6, 4),
                          cv::Mat(4, 6, CV_8UC3, cv::Scalar(0, 255, 0))));
    // Matrices are in blue, green, red order, so red plus green reads (0, 255, 255). The white
    // channel added afterwards would take green and red to 510 and must stop at 255.
    std::vector<CompositeChannel> channels = {Channel(white, RGB(255, 0, 0)), Channel(white, RGB(0, 255, 0))};
    EXPECT_TRUE(SameImage(Compose(channels, 6, 4), cv::Mat(4, 6, CV_8UC3, cv::Scalar(0, 255, 255))));
    channels.push_back(Channel(white, kWhiteDye));
    EXPECT_TRUE(SameImage(Compose(channels, 6, 4), White(6, 4)));

    // 1 x 1 / 255 + 0.5 truncates to 0.
    const auto one = Shared(DibOf(cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(1))));
    EXPECT_EQ(cv::countNonZero(Compose({Channel(one, RGB(1, 1, 1))}, 1, 1).reshape(1)), 0);

    // A grey source with a white dye gives its own grey on all three components.
    PackedDib grey = RandomDib(7, 5, 8, 3);
    // Taken before grey is moved into the channel below.
    cv::Mat g = MatOf(grey);
    cv::Mat expected;
    cv::merge(std::vector<cv::Mat>{g, g, g}, expected);
    EXPECT_TRUE(SameImage(Compose({Channel(Shared(std::move(grey)), kWhiteDye)}, 7, 5), expected));
}

TEST(ColourComposition, OffsetsMoveTheChannelInBottomUpRows) {
    const auto white = Shared(DibOf(White(5, 4)));
    const cv::Mat right = Compose({Channel(white, kWhiteDye, 3, 0)}, 5, 4);
    EXPECT_EQ(cv::countNonZero(right.colRange(0, 3).reshape(1)), 0);
    // Two of the five columns still receive the picture: 2 x 4 pixels x 3 components. The reshape
    // is there because countNonZero accepts a single component per element.
    EXPECT_EQ(cv::countNonZero(right.colRange(3, 5).reshape(1)), 2 * 4 * 3);
    // A shift by the full width, or by the full height below, leaves no overlap and must simply
    // add nothing.
    EXPECT_EQ(cv::countNonZero(Compose({Channel(white, kWhiteDye, 5, 0)}, 5, 4).reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(Compose({Channel(white, kWhiteDye, 0, -4)}, 5, 4).reshape(1)), 0);
    const cv::Mat up = Compose({Channel(white, kWhiteDye, 0, 1)}, 5, 4);
    EXPECT_EQ(cv::countNonZero(up.row(3).reshape(1)), 0); // the bottom row on screen
    EXPECT_EQ(cv::countNonZero(up.rowRange(0, 3).reshape(1)), 3 * 5 * 3);
}

TEST(ColourComposition, HiddenAndWaitingChannelsLeaveTheCompositeBlackAndTheCalibrationAlone) {
    const auto white = Shared(DibOf(White(3, 3)));
    CompositeChannel hidden = Channel(white, kWhiteDye);
    hidden.visible = false;
    CompositeChannel waiting = Channel(white, kWhiteDye);
    waiting.listed = false;
    waiting.calibration = 5;
    PackedDib composite = CreateCompositeImage(3, 3);
    // Filled with 9 first, so that a black result proves ComposeChannels clears the old composite
    // even when no channel takes part.
    std::memset(composite.bits(), 9, dib_image_size(*composite.header()));
    double calibration = 1234;
    ComposeChannels(composite, {hidden, waiting}, {}, calibration);
    EXPECT_EQ(cv::countNonZero(MatOf(composite).reshape(1)), 0);
    // The waiting channel's 5 must not get through; with nothing composed the caller's value
    // stands.
    EXPECT_EQ(calibration, 1234);
}

TEST(ColourComposition, ThreeGreyChannelsInPrimaryDyesAreTheirMerge) {
    // An odd width makes the row padding matter in both depths: 33 bytes are padded to 36, and 99
    // to 100.
    PackedDib r = RandomDib(33, 17, 8, 11), g = RandomDib(33, 17, 8, 12), b = RandomDib(33, 17, 8, 13);
    cv::Mat expected;
    cv::merge(std::vector<cv::Mat>{MatOf(b), MatOf(g), MatOf(r)}, expected);
    const cv::Mat composed =
        Compose({Channel(Shared(std::move(r)), RGB(255, 0, 0)), Channel(Shared(std::move(g)), RGB(0, 255, 0)),
                 Channel(Shared(std::move(b)), RGB(0, 0, 255))},
                33, 17);
    EXPECT_TRUE(SameImage(composed, expected));
}

namespace {

cv::Mat Lut(const cv::Mat& m, const ChannelLevels& levels) {
    const LevelTable table = BuildLevelTable(levels);
    cv::Mat out;
    cv::LUT(m, cv::Mat(1, 256, CV_8U, const_cast<std::uint8_t*>(table.data())), out);
    return out;
}

// What OpenCV makes of one channel: levels, dye scaling, then a saturating add on the shifted area
// (a positive Y moves the picture up on screen).
void AddWithOpenCv(cv::Mat& composite, const cv::Mat& source, COLORREF dye, int dx, int dy,
                   const ChannelLevels& levels) {
    cv::Mat colour = source.channels() == 1 ? [&] {
        cv::Mat c;
        cv::merge(std::vector<cv::Mat>{source, source, source}, c);
        return c;
    }()
                                            : source.clone();
    colour = Lut(colour, levels);
    cv::Mat dyed;
    // OpenCV rounds to the nearest level, like adding 0.5 and truncating. Ties, where the two
    // could part, do not occur: a whole number divided by 255 never ends in exactly .5, as 255 is
    // odd.
    cv::multiply(colour, cv::Scalar(GetBValue(dye), GetGValue(dye), GetRValue(dye)), dyed, 1.0 / 255);
    const int w = composite.cols, h = composite.rows;
    // The part of the composite the shifted picture still covers. For dx -6 and dy 6 on 41 x 29 it
    // is 35 x 23 from the top left corner, and the matching source area starts at column 6, row 6.
    const cv::Rect into(std::max(dx, 0), std::max(-dy, 0), w - std::abs(dx), h - std::abs(dy));
    if (into.width <= 0 || into.height <= 0)
        return;
    const cv::Rect from(into.x - dx, into.y + dy, into.width, into.height);
    // A view into the composite, so the add below writes straight into it.
    cv::Mat area = composite(into);
    cv::add(area, dyed(from), area);
}

} // namespace

TEST(ColourComposition, OffsetsAndLevelsMatchAnOpenCvRecomputation) {
    const int w = 41, h = 29;
    PackedDib grey = RandomDib(w, h, 8, 21), colour = RandomDib(w, h, 24, 22), other = RandomDib(w, h, 8, 23);
    // The matrices are made before the images are moved into their channels.
    const cv::Mat greyM = MatOf(grey), colourM = MatOf(colour), otherM = MatOf(other);
    const ChannelLevels a{70, 30, 40}, b{50, 80, 65}, none{};
    CompositeGlobals globals;
    globals.offsetX = -2;
    globals.offsetY = 1;
    globals.levels = {45, 60, 55};
    const std::vector<CompositeChannel> channels = {
        Channel(Shared(std::move(grey)), RGB(255, 128, 0), 3, -2, a),
        Channel(Shared(std::move(colour)), RGB(30, 200, 255), -4, 5, b),
        Channel(Shared(std::move(other)), RGB(255, 0, 255), 0, 0, none),
    };
    cv::Mat expected(h, w, CV_8UC3, cv::Scalar::all(0));
    // The global offset (-2, 1) adds to the channel's own (3, -2), which gives (1, -1).
    AddWithOpenCv(expected, greyM, RGB(255, 128, 0), 3 - 2, -2 + 1, a);
    AddWithOpenCv(expected, colourM, RGB(30, 200, 255), -4 - 2, 5 + 1, b);
    AddWithOpenCv(expected, otherM, RGB(255, 0, 255), -2, 1, none);
    // The global levels act on the finished sum; applied to each channel before adding they would
    // give other values wherever the table is not linear or the sum saturates.
    expected = Lut(expected, globals.levels);
    EXPECT_TRUE(SameImage(Compose(channels, w, h, globals), expected));
}

TEST(ColourBestFit, NarrowImagesGetNeutralLevelsAndWideOnesAStretch) {
    cv::Mat narrow(20, 20, CV_8UC1);
    // The upper bound is exclusive, so the values run from 100 to 105, too narrow a range to be
    // worth stretching.
    cv::randu(narrow, 100, 106);
    EXPECT_EQ(BestFitLevels(DibOf(narrow)), ChannelLevels{});

    cv::Mat ramp(10, 256, CV_8UC1);
    // 100 columns of 60, 100 of 120 and 56 of 180, so both ends of the range hold plenty of
    // pixels.
    for (int x = 0; x < 256; ++x)
        ramp.col(x).setTo(x < 100 ? 60 : x < 200 ? 120 : 180);
    const ChannelLevels fit = BestFitLevels(DibOf(ramp));
    // lo 60, hi 180: the stretch maps them close to 0 and 255.
    const LevelTable table = BuildLevelTable(fit);
    EXPECT_LE(table[60], 10); // the levels are whole numbers: close, not exact
    EXPECT_GE(table[180], 245);
    EXPECT_EQ(fit.gamma, 50);

    LuminanceHistogram counts;
    // A 16-bit image and an empty one are both refused through the return value.
    EXPECT_FALSE(BuildLuminanceHistogram(RandomDib(4, 4, 16, 1), counts));
    EXPECT_FALSE(BuildLuminanceHistogram(PackedDib(), counts));
}
