// The curve editor's edits: presses that add, move or only select points, drags held between the
// neighbours and dropping an inner point within eight columns of another, right-click removal,
// freehand strokes and the two resets.
#include "processing/curve_edit.h"

#include <gtest/gtest.h>

using Points = std::vector<CurvePoint>;

TEST(CurveEdit, PressesAddMoveOrSelect) {
    CurveEdit edit;
    EXPECT_EQ(edit.Press(253, 200), -1) << "within the end point's columns but far below it";
    EXPECT_EQ(edit.Points(0), (Points{{0, 0}, {255, 255}}));
    EXPECT_EQ(edit.Press(252, 251), 1) << "on the end point: it is taken for dragging";
    const int added = edit.Press(100, 150);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(edit.Points(0), (Points{{0, 0}, {100, 150}, {255, 255}}));
    EXPECT_TRUE(edit.Drag(added, 120, 300));
    EXPECT_EQ(edit.Points(0)[1], (CurvePoint{120, 255})) << "levels clamped";
    // A drag is held between the neighbours: the first point pushed right stops at 120, within eight
    // columns of it, and being an end point it stays.
    EXPECT_TRUE(edit.Drag(0, 200, 10));
    EXPECT_EQ(edit.Points(0)[0], (CurvePoint{0, 0}));
    EXPECT_TRUE(edit.Drag(0, 30, 10));
    EXPECT_EQ(edit.Points(0)[0], (CurvePoint{30, 10}));
}

TEST(CurveEdit, EndPointsMoveAndStay) {
    CurveEdit edit;
    EXPECT_TRUE(edit.Drag(1, 200, 100));
    EXPECT_EQ(edit.Points(0), (Points{{0, 0}, {200, 100}}));
    EXPECT_EQ(edit.Press(230, 40), -1) << "right of the last point moves it";
    EXPECT_EQ(edit.Points(0), (Points{{0, 0}, {230, 40}}));
    EXPECT_TRUE(edit.Drag(1, 6, 90)) << "an end point is never dropped";
    EXPECT_EQ(edit.Points(0), (Points{{0, 0}, {230, 40}})) << "and does not move onto its neighbour";
    edit.Drag(1, 100, 90);
    EXPECT_EQ(edit.Press(50, 200), 1);
    EXPECT_EQ(edit.Points(0), (Points{{0, 0}, {50, 200}, {100, 90}}));
    EXPECT_EQ(edit.Press(20, 20), 1) << "inserted before the first point with a larger x";
    EXPECT_EQ(edit.Points(0).size(), 4u);
}

TEST(CurveEdit, InnerPointDroppedWithinEightColumns) {
    CurveEdit edit;
    const int inner = edit.Press(128, 128);
    ASSERT_EQ(inner, 1);
    EXPECT_TRUE(edit.Drag(inner, 240, 128));
    EXPECT_EQ(edit.Points(0)[1].x, 240);
    EXPECT_FALSE(edit.Drag(inner, 247, 128)) << "8 columns from the end point";
    EXPECT_EQ(edit.Points(0), (Points{{0, 0}, {255, 255}}));
    // Right click: an inner point goes, the last two stay.
    edit.Press(60, 30);
    EXPECT_EQ(edit.PointAt(62, 27), 1);
    EXPECT_EQ(edit.PointAt(62, 40), -1);
    EXPECT_TRUE(edit.Remove(1));
    EXPECT_FALSE(edit.Remove(edit.PointAt(0, 0)));
    EXPECT_EQ(edit.Points(0).size(), 2u);
}

TEST(CurveEdit, FreehandStrokesAndResetsKeepTheOtherMode) {
    CurveEdit edit;
    edit.Press(128, 200);
    edit.mode = CurveMode::Freehand;
    edit.FreehandPress(10, 100);
    edit.FreehandDrag(20, 200);
    EXPECT_EQ(edit.Freehand(0)[10], 100);
    EXPECT_EQ(edit.Freehand(0)[15], 150);
    EXPECT_EQ(edit.Freehand(0)[19], 190);
    EXPECT_EQ(edit.Freehand(0)[20], 20) << "the column reached is written by the next move";
    edit.FreehandDrag(20, 300);
    EXPECT_EQ(edit.Freehand(0)[20], 255);
    edit.Reset();
    EXPECT_EQ(edit.Freehand(0)[15], 15);
    EXPECT_EQ(edit.Points(0).size(), 3u) << "freehand reset keeps the points";
    edit.FreehandDrag(30, 0);
    edit.mode = CurveMode::Points;
    edit.Reset();
    EXPECT_EQ(edit.Points(0).size(), 2u);
    EXPECT_NE(edit.Freehand(0)[25], 25) << "points reset keeps the freehand curve";
}

TEST(CurveEdit, ChannelsHaveTheirOwnPointsAndTables) {
    CurveEdit edit;
    edit.channel = 2;
    edit.Press(128, 60);
    ASSERT_TRUE(edit.RebuildTables());
    EXPECT_EQ(edit.Table(0)[128], 128);
    EXPECT_EQ(edit.Table(2)[128], 60);
    EXPECT_FALSE(edit.IsIdentity());
    edit.Reset();
    ASSERT_TRUE(edit.RebuildTables());
    EXPECT_TRUE(edit.IsIdentity());
}
