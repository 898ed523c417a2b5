/*
 * Checks the rules for the two level lines of a histogram: where a dropped line lands, how a pair
 * is ordered and widened for drawing, and how levels and tick positions are computed. A
 * single-channel drop goes through a table of cases, while a drop for the three colours together
 * follows other rules and has its own test. The remaining tests call plain functions with literal
 * arguments, so the tests share no state and can run in any order.
 */
#include "counting/histogram_level_lines.h"
#include "counting/histogram_ticks.h"

#include <gtest/gtest.h>

namespace {

using C = HistogramChannel;

TEST(HistogramLevelLines, DropsSwapCrossingLinesAndWidenEqualOnes) {
    struct Case {
        C channel;
        bool low;
        int v;
        int lowBefore, highBefore;
        int lowAfter, highAfter;
    };
    const Case cases[] = {
        {C::Red, true, 120, 10, 200, 120, 200},    // plain move
        {C::Red, true, 230, 10, 200, 200, 230},    // low past high: swap
        {C::Red, false, 5, 10, 200, 5, 10},        // high past low: swap
        {C::Green, true, 200, 10, 200, 199, 201},  // on the other line: widened
        {C::Blue, true, 0, 0, 0, 0, 1},            // widened at the bottom: 0..1
        {C::Blue, false, 255, 255, 255, 254, 255}, // and at the top: 254..255
        {C::Grey, false, 1, 1, 9, 0, 2},           // 1..1 widens to 0..2
    };
    for (const Case& c : cases) {
        HistogramLevels levels;
        levels.low[std::size_t(c.channel)] = std::uint16_t(c.lowBefore);
        levels.high[std::size_t(c.channel)] = std::uint16_t(c.highBefore);
        const HistogramLevels after = DropLevelLine(levels, c.channel, c.low, c.v);
        EXPECT_EQ(after.low[std::size_t(c.channel)], c.lowAfter) << int(c.channel) << " " << c.v;
        EXPECT_EQ(after.high[std::size_t(c.channel)], c.highAfter) << int(c.channel) << " " << c.v;
    }
}

// A drop for the three colours neither swaps nor widens: 100 goes above the highs 50, 60 and 70
// and stays there. The fourth low keeps its 40.
TEST(HistogramLevelLines, AllColoursSetsTheThreeColourLowsAlone) {
    HistogramLevels levels;
    levels.low = {10, 20, 30, 40};
    levels.high = {50, 60, 70, 80};
    const HistogramLevels after = DropLevelLine(levels, C::AllColour, true, 100);
    EXPECT_EQ(after.low, (std::array<std::uint16_t, 4>{100, 100, 100, 40}));
    EXPECT_EQ(after.high, levels.high) << "highs stay, even below the lows";
}

TEST(HistogramLevelLines, DrawnPairsAndEditableChannels) {
    EXPECT_EQ(DrawnLevelPair(200, 10), (std::pair<int, int>{10, 200}));
    EXPECT_EQ(DrawnLevelPair(0, 0), (std::pair<int, int>{0, 1}));
    EXPECT_EQ(DrawnLevelPair(255, 255), (std::pair<int, int>{254, 255}));
    EXPECT_TRUE(HistogramChannelEditable(true, C::Grey));
    EXPECT_FALSE(HistogramChannelEditable(true, C::Red));
    EXPECT_FALSE(HistogramChannelEditable(false, C::Grey));
    EXPECT_TRUE(HistogramChannelEditable(false, C::AllColour));
    // Level and x at both ends and beyond them.
    EXPECT_EQ(HistogramLevelAt(-40, 0, 300), 0);
    EXPECT_EQ(HistogramLevelAt(400, 0, 300), 255);
    EXPECT_EQ(HistogramLevelX(255, 0, 300), 300);
    // The two conversions are not inverse: level 128 gives 128 * 300 / 255 = 150.6, cut to 150,
    // and 150 gives 127.5, cut to 127.
    EXPECT_EQ(HistogramLevelX(128, 0, 300), 150);
    EXPECT_EQ(HistogramLevelAt(150, 0, 300), 127) << "both ways truncate";
}

TEST(HistogramBinTicks, FollowTheBinCount) {
    EXPECT_EQ(HistogramBinTicks(4096), (std::vector<std::uint32_t>{500, 1000, 1500, 2000, 2500, 3000, 3500}));
    EXPECT_EQ(HistogramBinTicks(256), (std::vector<std::uint32_t>{50, 100, 150, 200}));
    // 2048 bins get no ticks at all, so a caller must cope with an empty list.
    EXPECT_TRUE(HistogramBinTicks(2048).empty());
    EXPECT_EQ(HistogramBinTicks(65536).back(), 50000u);
}

} // namespace
