/*
 * Checks the rules for the low and high histogram levels of the colour and grey channels: how
 * typed text becomes a level, how an entry changes the stored pairs, and which pair is shown. The
 * functions take a set of levels and return a new one or a pair, so each case stands alone.
 */
#include "camera/histogram_level_rules.h"

#include <gtest/gtest.h>

namespace {

using C = HistogramChannel;

// Both arrays are in the order blue, green, red, grey.
HistogramLevels Levels(std::array<std::uint16_t, 4> low, std::array<std::uint16_t, 4> high) {
    HistogramLevels levels;
    levels.low = low;
    levels.high = high;
    return levels;
}

TEST(HistogramLevelRules, TypedLevels) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Only digits are accepted, so a sign or a letter gives no value. Numbers above 255 become
    // 255, even one too long for any integer type.
    const Case cases[] = {{"0", 0},
                          {"17", 17},
                          {"255", 255},
                          {"300", 255},
                          {"999", 255},
                          {"-5", std::nullopt},
                          {"+5", std::nullopt},
                          {"", std::nullopt},
                          {"1a", std::nullopt},
                          {"99999999999999999999999", 255}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseLevelEntry(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(HistogramLevelRules, EntriesChangeTheChannelsLevels) {
    struct Case {
        const char* what;
        bool low;
        C channel;
        int v;
        HistogramLevels before, after;
    };
    const HistogramLevels mixed = Levels({5, 10, 0, 7}, {200, 180, 220, 240});
    // A low entry above the high swaps the two: red 230 against a high of 200 gives 200 and 230.
    // For all colours the opposite levels are first joined to the widest, so low 100 meets
    // max(200, 180, 220) = 220, and high 150 meets the smallest low, 0. Grey keeps its 7 and 240.
    const Case cases[] = {
        {"red low below high", true, C::Red, 50, Levels({0, 0, 10, 0}, {255, 255, 200, 255}),
         Levels({0, 0, 50, 0}, {255, 255, 200, 255})},
        {"red low above high: exchanged", true, C::Red, 230, Levels({0, 0, 10, 0}, {255, 255, 200, 255}),
         Levels({0, 0, 200, 0}, {255, 255, 230, 255})},
        {"grey high below low: exchanged", false, C::Grey, 3, Levels({0, 0, 0, 20}, {255, 255, 255, 90}),
         Levels({0, 0, 0, 3}, {255, 255, 255, 20})},
        {"blue high", false, C::Blue, 100, Levels({0, 0, 0, 0}, {255, 255, 255, 255}),
         Levels({0, 0, 0, 0}, {100, 255, 255, 255})},
        {"all colours low 100 against highs 200 180 220", true, C::AllColour, 100, mixed,
         Levels({100, 100, 100, 7}, {220, 220, 220, 240})},
        {"all colours low above every high", true, C::AllColour, 250, mixed,
         Levels({220, 220, 220, 7}, {250, 250, 250, 240})},
        {"all colours high 150 against lows 5 10 0", false, C::AllColour, 150, mixed,
         Levels({0, 0, 0, 7}, {150, 150, 150, 240})},
    };
    for (const Case& c : cases) {
        const HistogramLevels got =
            c.low ? ApplyLowEntry(c.before, c.channel, c.v) : ApplyHighEntry(c.before, c.channel, c.v);
        EXPECT_EQ(got, c.after) << c.what;
    }
}

TEST(HistogramLevelRules, ShownPairsJoinedColoursAndChannelEntries) {
    // All colours show the smallest colour low and the largest colour high, here 0 and 255; grey's
    // 7 and 200 play no part, and joining leaves them as they are.
    const HistogramLevels mixed = Levels({5, 10, 0, 7}, {250, 240, 255, 200});
    EXPECT_EQ(HistogramShownLevels(mixed, C::AllColour), (std::pair<int, int>{0, 255}));
    EXPECT_EQ(HistogramShownLevels(mixed, C::Green), (std::pair<int, int>{10, 240}));
    EXPECT_EQ(HistogramShownLevels(mixed, C::Grey), (std::pair<int, int>{7, 200}));
    EXPECT_EQ(JoinColourLevels(mixed), Levels({0, 0, 0, 7}, {255, 255, 255, 200}));

    struct Entry {
        bool grey;
        int entry;
        C channel;
    };
    // A grey picture has the one channel whatever the entry; otherwise entries follow the array
    // order for the colours, with all colours last.
    const Entry entries[] = {{true, 0, C::Grey},   {true, 3, C::Grey}, {false, 0, C::Blue},
                             {false, 1, C::Green}, {false, 2, C::Red}, {false, 3, C::AllColour}};
    for (const Entry& e : entries)
        EXPECT_EQ(ChannelOfEntry(e.grey, e.entry), e.channel) << e.grey << " " << e.entry;
}

} // namespace
