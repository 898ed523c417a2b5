/*
 * Checks which rows a layer's measurement table has and what text each cell shows. LayerTableRows
 * turns the layer's objects and groups, plus the user's custom rows, into a row list, and
 * MeasureCellText fills one cell of such a row. Both read the fixture's lists, and cells also go
 * through the fake runner, so a calculation added or emptied between two Cell calls shows in the
 * next one without rebuilding the rows. CollectMeasureTable is checked as the step that puts rows
 * and cells together.
 */
#include "measure/panes/custom_calculation_runner.h"
#include "measure/panes/measure_rows.h"
#include "measure/panes/measure_table.h"
#include "measure_fixture.h"
#include "sdk/lngx/lngx.h"

namespace {

// Answers every calculation with its script text, or nothing when the script is empty; keeps the
// objects it was run over.
class ScriptEcho final : public CustomCalculationRunner {
public:
    // The shapes are recorded before the script is looked at, so a run that yields nothing still
    // shows what it was given. Emptying a calculation's code is how the tests stage a failed
    // result.
    std::optional<QString> Run(const CustomCalculation& c, const std::vector<Shape*>& shapes) override {
        lastShapes = shapes;
        if (c.code.empty())
            return std::nullopt;
        return QString::fromStdString(c.code);
    }
    std::vector<Shape*> lastShapes;
};

class MeasureRows : public MeasureLayerFixture {
protected:
    void SetUp() override {
        MeasureLayerFixture::SetUp();
        lists = UserLists{};
        lists.objectTypes.push_back({"{pair}", QStringLiteral("Pair"), {DT_LINE, DT_RECT2}});
    }
    // Returns the stored group itself so that a test can edit it afterwards. Use the reference
    // only until the next AddGroup, since adding another element may move the earlier ones.
    ShapeGroup& AddGroup(std::string type, bool complete, std::vector<Shape*> members) {
        auto& groups = set.currentLayer()->groups();
        groups.push_back({std::move(type), complete, std::move(members), {}, {}});
        return groups.back();
    }
    // One letter per row: o an object (then its position), g a composite object, c a custom row.
    std::string Layout(bool showSubobjects) {
        std::string out;
        // An object's number is its position in the layer's own order, not its table row. A shape
        // that is not in the layer would print as the object count, o3 with three objects.
        std::vector<const Shape*> order = set.currentLayer()->ShapesInOrder();
        for (const MeasureRow& r : LayerTableRows(*set.currentLayer(), lists, showSubobjects)) {
            if (r.kind == MeasureRow::Kind::Object)
                out += 'o' + std::to_string(std::find(order.begin(), order.end(), r.shape) - order.begin());
            else
                out += r.kind == MeasureRow::Kind::Composite ? "g" : "c";
            out += ' ';
        }
        return out;
    }
    // The index is the row's zero-based position and must match the row passed in; the number
    // column shows it plus one, so index 3 reads "4". The code goes into both the first and the
    // last field of the column built here.
    QString Cell(const MeasureRow& row, int index, int code, std::string customGuid = {}) {
        return MeasureCellText(*set.currentLayer(), row, index, {code, std::move(customGuid), {}, code},
                               {&lists, &runner});
    }

    UserLists lists;
    ScriptEcho runner;
};

TEST_F(MeasureRows, LayoutBySubobjectsAndGroups) {
    const struct {
        const char* what;
        // Null adds no group at all, which differs from an empty type.
        const char* type; // empty: a plain group
        bool complete;
        const char* shown;
        const char* hidden;
    } cases[] = {
        {"no group", nullptr, false, "o0 o1 o2 ", "o0 o1 o2 "},
        {"complete composite", "{pair}", true, "o0 o1 g o2 ", "g o2 "},
        {"unfinished composite", "{pair}", false, "o0 o1 o2 ", "o2 "},
        {"plain group", "", true, "o0 o1 o2 ", "o0 o1 o2 "},
    };
    // With subobjects hidden, an unfinished composite still hides its members but gets no row of
    // its own, which leaves only "o2 ". The expected strings end in a space because Layout writes
    // one after every row.
    for (const auto& c : cases) {
        // The cases share one layer, so the previous case's group has to go first.
        set.currentLayer()->groups().clear();
        if (c.type)
            AddGroup(c.type, c.complete, {At(0), At(1)});
        EXPECT_EQ(Layout(true), c.shown) << c.what;
        EXPECT_EQ(Layout(false), c.hidden) << c.what;
    }
    // Custom rows follow the object rows, and only when there is one.
    lists.rows = {{"{r1}", QStringLiteral("Sum")}, {"{r2}", QStringLiteral("Mean")}};
    // The plain group of the last case is still on the layer here and adds no row.
    EXPECT_EQ(Layout(true), "o0 o1 o2 c c ");
    CLayer empty(&set, nullptr);
    EXPECT_TRUE(LayerTableRows(empty, lists, true).empty());
}

TEST_F(MeasureRows, ShapeAndGroupRowsFindEachOther) {
    AddGroup("{pair}", true, {At(0), At(1)});
    const auto shown = LayerTableRows(*set.currentLayer(), lists, true);
    EXPECT_EQ(RowOfShape(shown, At(1)), 1);
    EXPECT_EQ(GroupRowOfShape(shown, At(0)), 2);
    EXPECT_EQ(GroupRowOfShape(shown, At(2)), -1);
    // The rows are now the composite, then object 2. A hidden member has no object row but still
    // leads to its group's row, here row 0.
    const auto hidden = LayerTableRows(*set.currentLayer(), lists, false);
    EXPECT_EQ(RowOfShape(hidden, At(0)), -1);
    EXPECT_EQ(GroupRowOfShape(hidden, At(1)), 0);
    EXPECT_EQ(RowOfShape(hidden, At(2)), 1);
}

TEST_F(MeasureRows, CompositeCellsNameCalculateOrSayNotAvailable) {
    const QString na = lngx_string("ids_na");
    AddGroup("{pair}", true, {At(0), At(1)});
    ShapeGroup& second = AddGroup("{pair}", true, {At(2)});
    const auto rows = LayerTableRows(*set.currentLayer(), lists, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cell(rows[0], 0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(rows[1], 1, 1), QStringLiteral("Pair2")) << "the type's name and the group's ordinal";
    // The rows were built before this rename, yet the cell shows the new name.
    second.name = QStringLiteral("Named");
    EXPECT_EQ(Cell(rows[1], 1, 1), QStringLiteral("Named"));
    EXPECT_EQ(Cell(rows[0], 0, 5), QString()) << "no calculation: an empty cell";
    CustomCalculation c;
    // The calculation applies to a composite through this draw type, the type's guid and the
    // column code 5 that Cell asks for below.
    c.drawType = DT_MEAOBJ;
    c.objectTypeGuid = "{pair}";
    c.columnCode = 5;
    c.code = "42";
    lists.calculations.push_back(c);
    EXPECT_EQ(Cell(rows[0], 0, 5), QStringLiteral("42"));
    EXPECT_EQ(runner.lastShapes, (std::vector<Shape*>{At(0), At(1)})) << "members in member order";
    lists.calculations.back().code.clear();
    EXPECT_EQ(Cell(rows[0], 0, 5), na) << "a calculation that yields nothing";
    // The script works again, so the next "not available" can only come from the unfinished group.
    lists.calculations.back().code = "42";
    set.currentLayer()->groups().front().complete = false;
    EXPECT_EQ(Cell(rows[0], 0, 5), na) << "an unfinished composite object";
}

TEST_F(MeasureRows, ObjectAndCustomRowCellsFallBackToCalculations) {
    const QString na = lngx_string("ids_na");
    lists.rows = {{"{sum}", QStringLiteral("Sum")}};
    const auto rows = LayerTableRows(*set.currentLayer(), lists, true);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(Cell(rows[0], 0, 17), QString()) << "hollowness of a line without a calculation";
    CustomCalculation lineCalc;
    lineCalc.drawType = DT_LINE;
    lineCalc.columnCode = 17;
    lineCalc.code = "7";
    lists.calculations.push_back(lineCalc);
    EXPECT_EQ(Cell(rows[0], 0, 17), QStringLiteral("7"));
    EXPECT_EQ(Cell(rows[1], 1, 17), QString()) << "a rectangle: the line's calculation does not apply";
    // An empty cell means no calculation applies; "not available" means one applies but gave no
    // result.
    lists.calculations.back().code.clear();
    EXPECT_EQ(Cell(rows[0], 0, 17), na);
    // The custom row: its name, then its calculations over every object of the layer.
    EXPECT_EQ(Cell(rows[3], 3, 0), QStringLiteral("4"));
    EXPECT_EQ(Cell(rows[3], 3, 1), QStringLiteral("Sum"));
    EXPECT_EQ(Cell(rows[3], 3, 5), QString());
    CustomCalculation sum;
    sum.drawType = DT_NONE;
    // A custom row's calculation is found by its row and column guids; its columnCode is left
    // unset.
    sum.rowGuid = "{sum}";
    sum.columnGuid = "{col}";
    sum.code = "99";
    lists.calculations.push_back(sum);
    EXPECT_EQ(Cell(rows[3], 3, 128, "{col}"), QStringLiteral("99"));
    EXPECT_EQ(runner.lastShapes.size(), 3u);
}

TEST_F(MeasureRows, CollectedTablesWriteCustomRowsOnlyWithCalculations) {
    lists.rows = {{"{sum}", QStringLiteral("Sum")}};
    const auto columns = VisibleMeasureColumns(Measure().columns);
    EXPECT_EQ(CollectMeasureTable(*set.currentLayer(), columns, {&lists, &runner}).rows.size(), 3u);
    // A default calculation that names no row is enough to bring the custom row in, so the table
    // grows from three rows to four.
    lists.calculations.push_back({});
    const MeasureTable t = CollectMeasureTable(*set.currentLayer(), columns, {&lists, &runner});
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[3][1], QStringLiteral("Sum"));
    EXPECT_EQ(t.segments.size(), t.rows.size());
}

} // namespace

namespace {

TEST_F(MeasureRows, AnObjectsCalculationRunsWhenFinishedAndIsKeptInTheObject) {
    CustomCalculation c;
    c.guid = "{calc}";
    c.drawType = DT_LINE;
    c.columnCode = 17;
    c.code = "7";
    lists.calculations.push_back(c);
    const auto rows = LayerTableRows(*set.currentLayer(), lists, true);
    EXPECT_EQ(Cell(rows[0], 0, 17), QStringLiteral("7"));
    // The result is stored under the calculation's guid.
    EXPECT_EQ(At(0)->customValues[QStringLiteral("{calc}")], QStringLiteral("7"));
    // An object still being drawn runs nothing.
    At(2)->complete = false;
    // Forget the shapes of the first run, so that anything recorded from here on would come from
    // the unfinished object.
    runner.lastShapes.clear();
    EXPECT_EQ(Cell(rows[2], 2, 17), lngx_string("ids_na"));
    EXPECT_TRUE(runner.lastShapes.empty());
    EXPECT_EQ(At(2)->customValues.count(QStringLiteral("{calc}")), 0u);
    At(2)->complete = true;
}

} // namespace
