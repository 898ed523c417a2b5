// One object's exported row: the cells of every visible column and the segment text, for a point,
// a polygon of 200 segments (a segment text that must stay whole below 1024 characters) and an
// object still being drawn.

#include "measure/objects/object_kind.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/poly_shape.h"
#include "measure/panes/measure_table.h"
#include "measure_fixture.h"

#include <cmath>
#include <numbers>

namespace {

// Decimals are set to two before any row is formatted, and the visible columns are fetched once,
// so each test formats and looks up cells with the same column list.
class ShapeRow : public MeasureLayerFixture {
protected:
    void SetUp() override {
        MeasureLayerFixture::SetUp();
        Options().decimals = 2;
        columns = VisibleMeasureColumns(Measure().columns);
    }
    // Hands the shape to the current layer, which owns it from then on, and returns a plain
    // pointer so the test can go on changing it.
    template <typename T> T* Add(std::unique_ptr<T> shape) {
        T* raw = shape.get();
        set.currentLayer()->AddShape(std::move(shape));
        return raw;
    }
    // Cells lie in the same order as the columns, so the position of the matching code is the
    // cell's index. Looking up by code keeps the tests independent of column order. A code that
    // isn't visible fails the test but lets it continue with an empty text.
    QString Cell(const ShapeRowTexts& row, int code) const {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].code == code)
                return row.cells[c];
        ADD_FAILURE() << "no column " << code;
        return {};
    }
    std::vector<MeasureTableColumn> columns;
};

TEST_F(ShapeRow, PointGivesItsNumberNameAndCentreOnly) {
    Point* point = Add(std::make_unique<Point>(POINT{12, 34}));
    point->complete = true;
    point->SetName(QStringLiteral("P"));
    // The row index counts from zero and the shown number from one, so 6 gives "7".
    const ShapeRowTexts row = FormatShapeRow(*point, 6, columns);
    ASSERT_EQ(row.cells.size(), columns.size());
    EXPECT_EQ(Cell(row, 0), QStringLiteral("7"));
    EXPECT_EQ(Cell(row, 1), QStringLiteral("P"));
    // Only the two coordinates are looked for, which leaves the punctuation around them open.
    EXPECT_TRUE(Cell(row, 2).contains(QStringLiteral("12"))) << Cell(row, 2).toStdString();
    EXPECT_TRUE(Cell(row, 2).contains(QStringLiteral("34"))) << Cell(row, 2).toStdString();
    for (int code : {3, 4, 5, 6})
        EXPECT_EQ(Cell(row, code), QString()) << "a point has no value for column " << code;
    EXPECT_EQ(row.segments, QString());
}

TEST_F(ShapeRow, TwoHundredSegmentsKeepWholeValuesBelowTheLimit) {
    // A regular 200-gon of radius 1000: every side 2000 sin(pi/200) = 31.41.
    std::vector<POINT> corners;
    // Corners are rounded to whole pixels, so the sides differ slightly from 31.41; that is why
    // the values are later compared with the polygon's own segment lengths.
    for (int k = 0; k < 200; ++k) {
        const double a = 2 * std::numbers::pi * k / 200;
        corners.push_back(
            {LONG(std::lround(1500 + 1000 * std::cos(a))), LONG(std::lround(1500 + 1000 * std::sin(a)))});
    }
    auto made = std::make_unique<Poly>(ObjectKind::Polygon, corners[0]);
    made->SetPoints(corners);
    Poly* poly = Add(std::move(made));
    poly->complete = true;
    // 200 corners give 200 segments because the side from the last corner back to the first counts
    // too.
    ASSERT_EQ(poly->Values().GetSegmentCount(), 200);
    const ShapeRowTexts row = FormatShapeRow(*poly, 0, columns);
    EXPECT_LT(row.segments.size(), 1024);
    const QStringList values = row.segments.split(QLatin1Char(';'));
    // Values of 5 characters and a separator each: 170 fit in 1023 characters.
    EXPECT_GE(values.size(), 150);
    // All 200 values would need 200 * 6 - 1 = 1199 characters, so fewer than 200 shows that the
    // text really was shortened.
    EXPECT_LT(values.size(), 200);
    for (int k = 0; k < values.size(); ++k) {
        double expected = 0;
        ASSERT_TRUE(poly->Values().GetSegmentLength(k, &expected));
        // Rounding to two decimals is off by at most 0.005. A last value cut in the middle, such
        // as "3" for 31.41, would fall far outside the tolerance.
        EXPECT_NEAR(values[k].toDouble(), expected, 0.006) << k << " " << values[k].toStdString();
    }
}

// An unfinished polygon still gets a cell for every column, so the row lines up with the table.
TEST_F(ShapeRow, AnObjectBeingDrawnGivesItsNumberAndNoSegments) {
    Poly* poly = Add(std::make_unique<Poly>(ObjectKind::Polygon, POINT{5, 5}));
    ASSERT_FALSE(poly->complete);
    const ShapeRowTexts row = FormatShapeRow(*poly, 2, columns);
    ASSERT_EQ(row.cells.size(), columns.size());
    EXPECT_EQ(Cell(row, 0), QStringLiteral("3"));
    EXPECT_EQ(row.segments, QString()) << "no segment yet";
}

} // namespace
