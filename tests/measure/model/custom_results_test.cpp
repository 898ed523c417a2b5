/*
 * Checks the rows that user-defined calculations add to an object's results: which calculations
 * reach a point, which caption a row takes and where its value comes from. Lists, evaluator and
 * row hook are all global, so the test copies the lists first and at the end puts them back and
 * clears the other two. The passes build on each other: first no evaluator, then an evaluator with
 * and without the cache, last an incomplete point.
 */
#include "measure/model/custom_results.h"

#include "measure/objects/custom_result_rows.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/value_text.h"
#include "sdk/lngx/lngx.h"

#include <gtest/gtest.h>

namespace {

CustomCalculation Bound(const char* guid, int drawType, const char* rowGuid = "") {
    CustomCalculation c;
    c.guid = guid;
    c.drawType = drawType;
    c.columnCode = 4; // area
    c.rowGuid = rowGuid;
    return c;
}

TEST(CustomResults, RowsOfTheObjectsDrawTypeWithTheEvaluatorsCachedOrNaValues) {
    const UserLists saved = MeasureLists();
    MeasureLists().calculations = {Bound("{P1}", DT_POINT), Bound("{L}", DT_LINE),
                                   Bound("{ROW}", DT_POINT, "{SOME-ROW}"), Bound("{P2}", DT_POINT)};
    MeasureLists().columns = {{"{COL}", QStringLiteral("Spacing"), false}};
    // The last entry is {P2}, so its row is captioned by the user column "Spacing", while {P1}
    // stays on the built-in column.
    MeasureLists().calculations.back().columnGuid = "{COL}";
    InstallCustomResultRows();
    Point point(POINT{3, 4});
    point.complete = true;
    // Each call collects into fresh results and keeps only rows of the custom kind, so the point's
    // built-in rows cannot disturb the count or the indices.
    auto rowsOf = [&](bool useCache) {
        MeasureResults results;
        results.request = MeasureResults::kRows;
        point.Results().CollectResults(results, useCache);
        std::vector<std::pair<QString, QString>> custom;
        for (const ResultRow& r : results.rows)
            if (r.kind == kCustomResultRowKind)
                custom.emplace_back(r.caption, r.value);
        return custom;
    };
    const QString na = lngx_string("ids_na");
    auto rows = rowsOf(false);
    ASSERT_EQ(rows.size(), 2u) << "the point's two calculations, not the line's nor the row's";
    EXPECT_EQ(rows[0].second, na) << "no evaluator yet";
    EXPECT_EQ(rows[1].first, QStringLiteral("Spacing"));

    // It answers for {P1} alone; with no answer for {P2}, the text "cached" can come only from
    // customValues.
    TheCalculationEvaluator() = [](const Shape&, const CustomCalculation& c) -> std::optional<QString> {
        if (c.guid == "{P1}")
            return QStringLiteral("7.5");
        return std::nullopt;
    };
    point.customValues[QStringLiteral("{P2}")] = QStringLiteral("cached");
    rows = rowsOf(true);
    EXPECT_EQ(rows[0].second, QStringLiteral("7.5"));
    EXPECT_EQ(rows[1].second, QStringLiteral("cached"));
    EXPECT_EQ(rowsOf(false)[1].second, na) << "without the cache the evaluator answers";

    // An incomplete point keeps both rows, but neither the evaluator's 7.5 nor the cached text is
    // shown any more.
    point.complete = false;
    rows = rowsOf(true);
    EXPECT_EQ(rows[0].second, na);
    EXPECT_EQ(rows[1].second, na);

    TheCalculationEvaluator() = nullptr;
    CustomResultRows() = nullptr;
    MeasureLists() = saved;
}

} // namespace
