// Committing edited definition lists: what referred to a removed definition lets go of it
// (calculations, composite objects, the composite tool, layout slots), what stays is kept, and new
// columns get a slot.

#include "event_codes.h"
#include "measure/model/definition_commits.h"
#include "measure/model/drawing_tools.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_manager.h"
#include "measure/model/user_files.h"
#include "measure/objects/point_shape.h"

#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Starts as a line calculation on a built-in column; a caller that wants it tied to an object
// type, user column or row overwrites the matching fields.
CustomCalculation Calculation(const char* guid) {
    CustomCalculation c;
    c.guid = guid;
    c.code = "function main(o) return 1 end";
    c.columnCode = 5;
    c.drawType = DT_LINE;
    return c;
}

// Sets up four calculations that each depend on something different: {K1} on type {T1}, {K2} on
// column {C1}, {K3} on row {R1}, and {K4} on no user definition. Removing one definition must
// therefore take exactly one calculation, and {K4} has to survive every test.
class DefinitionCommitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserLists& lists = MeasureLists();
        lists = UserLists{};
        lists.objectTypes = {{"{T1}", QStringLiteral("Pair"), {DT_POINT, DT_POINT}},
                             {"{T2}", QStringLiteral("Trio"), {DT_POINT, DT_POINT, DT_POINT}}};
        lists.columns = {{"{C1}", QStringLiteral("Gap"), true}, {"{C2}", QStringLiteral("Step"), true}};
        lists.rows = {{"{R1}", QStringLiteral("Totals")}};
        CustomCalculation onType = Calculation("{K1}");
        onType.drawType = DT_MEAOBJ;
        onType.objectTypeGuid = "{T1}";
        CustomCalculation onColumn = Calculation("{K2}");
        // A calculation on a user column carries code 0 and names the column by its guid instead.
        onColumn.columnCode = 0;
        onColumn.columnGuid = "{C1}";
        CustomCalculation onRow = Calculation("{K3}");
        onRow.drawType = 0;
        onRow.rowGuid = "{R1}";
        lists.calculations = {onType, onColumn, onRow, Calculation("{K4}")};
        // The layout is built from the finished lists, because the column test needs slots for
        // {C1} and {C2} to exist before it commits anything.
        BuildDefaultColumnLayout(Measure().columns, lists, 96);
        UpdateColumnCaptions(Measure().columns, lists);
    }
    void TearDown() override {
        MeasureLists() = UserLists{};
        // The drawing tool is global too, and two tests leave or put it on a composite type that
        // the next test's lists may not have.
        TheDrawingTools().SetDrawType(DT_SELECT);
        // Commits write list files to the user's folder, so the files of all four kinds are
        // removed before another test could read them.
        for (ListKind k : {ListKind::ObjectTypes, ListKind::Columns, ListKind::Rows, ListKind::Calculations})
            QFile::remove(MeasureUserFilePath(QString::fromLatin1(ListExtension(k))));
    }
    // Keeps the list's order, so comparing the result with a vector also checks that the survivors
    // were not rearranged.
    static std::vector<std::string> CalculationGuids() {
        std::vector<std::string> out;
        for (const CustomCalculation& c : MeasureLists().calculations)
            out.push_back(c.guid);
        return out;
    }
};

TEST_F(DefinitionCommitsTest, ObjectTypesUnchangedKeepEverything) {
    QObject view;
    LayerSet set(&view, {});
    CLayer* layer = set.AddLayer(nullptr);
    layer->AddShape(std::make_unique<Point>(POINT{1, 1}));
    // The group uses {T1} and the tool below uses {T2}, so between them a wrongly dropped type of
    // either kind would show.
    layer->groups().push_back(ShapeGroup{"{T1}", true, {layer->shapes().front().get()}, {}, {}});
    TheDrawingTools().StartObjectType("{T2}");
    Codes codes;
    CommitObjectTypes(MeasureLists().objectTypes);
    EXPECT_EQ(CalculationGuids().size(), 4u);
    EXPECT_EQ(layer->groups().size(), 1u);
    EXPECT_EQ(TheDrawingTools().drawType(), DT_MEAOBJ);
    // Even an unchanged list of object types announces the layout once, unlike the rows, whose
    // commit returns false when nothing differs.
    EXPECT_EQ(codes.Count(MeasureEvent::ListLayoutChanged), 1);
}

TEST_F(DefinitionCommitsTest, ARemovedObjectTypeTakesItsCalculationsGroupsAndTool) {
    QObject view;
    LayerSet set(&view, {});
    CLayer* layer = set.AddLayer(nullptr);
    layer->AddShape(std::make_unique<Point>(POINT{1, 1}));
    layer->AddShape(std::make_unique<Point>(POINT{2, 2}));
    Shape* first = layer->shapes().front().get();
    Shape* second = layer->shapes().back().get();
    // One group of the type to be removed, one of a type that stays and one without a type. Only
    // the first may go, though its member also belongs to the third.
    layer->groups().push_back(ShapeGroup{"{T1}", true, {first}, {}, {}});
    layer->groups().push_back(ShapeGroup{"{T2}", true, {second}, {}, {}});
    layer->groups().push_back(ShapeGroup{"", true, {first, second}, {}, {}}); // a plain combination
    TheDrawingTools().StartObjectType("{T1}");

    // The commit gets an edited copy, so the global list still holds {T1} when the two are
    // compared; the first entry dropped here is {T1}.
    std::list<CustomObjectType> kept = MeasureLists().objectTypes;
    kept.pop_front();
    CommitObjectTypes(kept);
    EXPECT_EQ(CalculationGuids(), (std::vector<std::string>{"{K2}", "{K3}", "{K4}"}));
    ASSERT_EQ(layer->groups().size(), 2u);
    EXPECT_EQ(layer->groups().front().typeGuid, "{T2}");
    EXPECT_EQ(layer->shapes().size(), 2u) << "the members stay as plain objects";
    EXPECT_EQ(TheDrawingTools().drawType(), DT_SELECT);

    // Dropping {K1} changes the calculations as well, so committing object types must rewrite the
    // calculations file too. Reading it back gives three entries, not the four of the fixture.
    const auto saved =
        ReadUserFile(MeasureUserFilePath(QString::fromLatin1(ListExtension(ListKind::Calculations))));
    ASSERT_TRUE(saved);
    const auto reread = ParseCalculations(std::span<const std::uint8_t>(*saved), MeasureLists());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->size(), 3u) << "the file follows";
}

TEST_F(DefinitionCommitsTest, RowsCommitOnlyWhenChanged) {
    EXPECT_FALSE(CommitCustomRows(MeasureLists().rows));
    EXPECT_EQ(CalculationGuids().size(), 4u);
    Codes codes;
    // An empty list removes {R1}, and {K3}, which was bound to it, goes along.
    EXPECT_TRUE(CommitCustomRows({}));
    EXPECT_TRUE(MeasureLists().rows.empty());
    EXPECT_EQ(CalculationGuids(), (std::vector<std::string>{"{K1}", "{K2}", "{K4}"}));
    EXPECT_EQ(codes.Count(MeasureEvent::ListLayoutChanged), 1);
}

// Finds the slot of a user column by its guid, or -1 if it has none. Built-in slots are passed
// over before the guid is compared.
int SlotOf(const MeasureColumnTable& t, const std::string& guid) {
    for (int k = 0; k < kColumnSlots; ++k)
        if (t.columns[std::size_t(k)].isCustom() && t.columns[std::size_t(k)].customGuid == guid)
            return k;
    return -1;
}

TEST_F(DefinitionCommitsTest, ColumnsLoseAndGainTheirSlots) {
    // A copy stands for a page's own table beside the global one. It gets a width of its own, so
    // the test can tell that each table is edited in place rather than overwritten by the other.
    MeasureColumnTable page = Measure().columns;
    const int gap = SlotOf(page, "{C1}");
    const int step = SlotOf(page, "{C2}");
    // The expected slots below rest on the two columns being neighbours: with {C1} at n and {C2}
    // at n + 1, removing {C1} brings {C2} to n and leaves n + 1 for {C3}.
    ASSERT_EQ(step, gap + 1);
    page.columns[std::size_t(step)].width = 77;
    EXPECT_FALSE(CommitCustomColumns(MeasureLists().columns, page, 120));

    // The edit removes and adds in one commit: {C1}, {C2} becomes {C2}, {C3}. {K2} was bound to
    // {C1} and must go with it.
    std::list<CustomColumn> edited = MeasureLists().columns;
    edited.pop_front();
    edited.push_back({"{C3}", QStringLiteral("New"), false});
    ASSERT_TRUE(CommitCustomColumns(edited, page, 120));
    EXPECT_EQ(CalculationGuids(), (std::vector<std::string>{"{K1}", "{K3}", "{K4}"}));
    // Both tables must end up with the same slots, the global one and the page that was passed in.
    for (const MeasureColumnTable* t : {&Measure().columns, &page}) {
        EXPECT_EQ(SlotOf(*t, "{C1}"), -1);
        EXPECT_EQ(SlotOf(*t, "{C2}"), gap) << "the later slot moved up";
        const int added = SlotOf(*t, "{C3}");
        ASSERT_EQ(added, gap + 1) << "the first empty slot";
        EXPECT_EQ(t->columns[std::size_t(added)].width, 120);
        EXPECT_EQ(t->columns[std::size_t(added)].visible, 1);
        EXPECT_EQ(t->columns[std::size_t(added)].caption, QStringLiteral("New"));
    }
    EXPECT_EQ(page.columns[std::size_t(gap)].width, 77) << "a slot moves with its width";
}

} // namespace
