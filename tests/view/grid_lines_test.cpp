/*
 * Checks grid lines held as a list of records with flags, position and spacing. The list is turned
 * into bytes and back, filtered by grid mode, searched by ordinal among the lines of one
 * orientation, and edited by a drag. The conversion between view and image coordinates and the
 * zoom steps of a pinch are checked as well.
 */
#include "view/grid_lines.h"
#include "view/view_gestures.h"

#include <gtest/gtest.h>

namespace {

TEST(GridLinesTest, BytesRoundTripLittleEndian) {
    const std::vector<GridLine> lines = {{GridLineFlags::Vertical, 120, 0},
                                         {0, -3, 0},
                                         {GridLineFlags::Divided | GridLineFlags::Metric, 0, 1.5e-5}};
    const QByteArray bytes = GridLinesToBytes(lines);
    // A record takes 16 bytes: 4 for flags, 4 for position and 8 for spacing. Byte 20 is therefore
    // the low byte of the second record's position.
    ASSERT_EQ(bytes.size(), 48);
    EXPECT_EQ(std::uint8_t(bytes[0]), 1);
    EXPECT_EQ(std::uint8_t(bytes[4]), 120);
    EXPECT_EQ(std::uint8_t(bytes[20]), 0xFD); // -3 little-endian
    const std::vector<GridLine> back = GridLinesFromBytes(bytes);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].position, -3);
    EXPECT_DOUBLE_EQ(back[2].spacing, 1.5e-5);
}

TEST(GridLinesTest, StoredValuesOfTheWrongSizeOrKindAreIgnored) {
    EXPECT_TRUE(GridLinesFromBytes(QByteArray()).empty());
    // 17 bytes are not a whole number of records, so nothing is read, not even the first 16 bytes.
    EXPECT_TRUE(GridLinesFromBytes(QByteArray(17, '\0')).empty());
    const std::vector<GridLine> single = {{1, 10, 0}, {0, 20, 0}, {1, 30, 0}};
    const std::vector<GridLine> divided = {{GridLineFlags::Divided, 25, 0}};
    // Mode 2 takes single lines and mode 3 divided grids; a stored list of the other kind yields
    // nothing.
    EXPECT_EQ(GridLinesForMode(single, 2).size(), 3u);
    EXPECT_TRUE(GridLinesForMode(single, 3).empty());
    EXPECT_TRUE(GridLinesForMode(divided, 2).empty());
    EXPECT_EQ(GridLinesForMode(divided, 3).size(), 1u);
    EXPECT_TRUE(GridLinesForMode(single, 1).empty());
}

TEST(GridLinesTest, OrdinalsCountLinesOfOneOrientationInsideTheImage) {
    // Vertical lines at 10, 500 (outside a 400-wide image) and 30; one horizontal line between.
    const std::vector<GridLine> lines = {{1, 10, 0}, {0, 20, 0}, {1, 500, 0}, {1, 30, 0}};
    // The results are indices into the full list, not positions. Ordinal 1 below is thus the
    // second entry of {0, 3}, which is index 3, and ordinal 2 runs past the end and gives -1.
    EXPECT_EQ(GridLineIndicesAlong(lines, true, 400), (std::vector<int>{0, 3}));
    EXPECT_EQ(GridLineIndexFromOrdinal(lines, 1, true, 400), 3);
    EXPECT_EQ(GridLineIndexFromOrdinal(lines, 2, true, 400), -1);
    EXPECT_EQ(GridLineIndexFromOrdinal(lines, 0, false, 300), 1);
    EXPECT_EQ(GridLineIndexFromOrdinal(lines, -1, true, 400), -1);
    // Negative ordinals come back unchanged, so -7 is not folded into -1.
    EXPECT_EQ(GridLineIndexFromOrdinal(lines, -7, true, 400), -7);
}

TEST(GridLinesTest, DragAddsMovesAndRemoves) {
    std::vector<GridLine> lines;
    // Index -1 means a line not yet in the list. The result tells whether the list changed.
    EXPECT_FALSE(ApplyGridLineDrag(lines, -1, true, false, 50)) << "a new line released outside adds nothing";
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(ApplyGridLineDrag(lines, -1, true, true, 50));
    EXPECT_TRUE(ApplyGridLineDrag(lines, -1, false, true, 70));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].flags, GridLineFlags::Vertical);
    EXPECT_EQ(lines[1].flags, 0u);
    EXPECT_TRUE(ApplyGridLineDrag(lines, 0, true, true, 80));
    EXPECT_EQ(lines[0].position, 80);
    EXPECT_TRUE(ApplyGridLineDrag(lines, 0, true, false, 0)) << "released outside: removed";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].position, 70);
    // One line is left, so index 5 is refused.
    EXPECT_FALSE(ApplyGridLineDrag(lines, 5, true, true, 1));
}

TEST(GridLinesTest, ViewCoordinatesFollowTheZoom) {
    // The origin is taken off before scaling: (130 - 100) * 3 = 90 at 1/3, and 30 / 3 = 10 at 3/1.
    EXPECT_EQ(GridLinePositionFromView(130, 100, {1, 3}), 90);
    EXPECT_EQ(GridLinePositionFromView(130, 100, {3, 1}), 10);
    EXPECT_EQ(GridLineViewCoord(90, 100, {1, 3}), 130);
}

TEST(GestureZoomTest, PercentAndPinchSteps) {
    EXPECT_EQ(GestureZoomPercent({1, 1}), 100);
    // 66.7 is cut, not rounded. A zero denominator on the next line falls back to 100.
    EXPECT_EQ(GestureZoomPercent({2, 3}), 66);
    EXPECT_EQ(GestureZoomPercent({1, 0}), 100);
    // The change from the start is what gets truncated, toward zero: 100 x 0.84 is a change of
    // -16, cut to -10, which gives 90 and not 80. A scale of 0 leaves the zoom as it was.
    struct Case {
        int start;
        double scale;
        int expected;
    } cases[] = {
        {100, 1.05, 100}, // less than one step
        {100, 1.25, 120}, // truncated to whole 10 % steps
        {100, 0.84, 90},  {100, 2.0, 200}, {20, 0.4, 10}, {50, 0.0, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinchScalePercent(c.start, c.scale), c.expected) << c.start << " x " << c.scale;
}

} // namespace
