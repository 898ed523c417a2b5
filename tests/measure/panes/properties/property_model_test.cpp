/*
 * Checks the logic behind the property pane without building any widget: comparing item lists,
 * mapping list indexes to label contents, exporting segment values, collecting a group's
 * calculations, reading scale-bar input and naming layers. The plain tests call functions on
 * values made in place, while the fixture tests work on shapes and layers of a real set. Options,
 * units and the list of calculations are shared state, so tests that change them reset or restore
 * them.
 */
#include "measure/model/user_lists.h"
#include "measure/objects/units.h"
#include "measure/panes/custom_calculation_runner.h"
#include "measure/panes/properties/group_results.h"
#include "measure/panes/properties/layer_naming.h"
#include "measure/panes/properties/property_item_table.h"
#include "measure/panes/properties/scale_bar_input.h"
#include "measure/panes/properties/segment_values.h"
#include "measure/panes/ui/segment_value_export.h"
#include "properties_fixture.h"
#include "sdk/lngx/lngx.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each array is an item id followed by its three values; text and the remaining fields stay empty.
std::vector<PropertyItem> Items(std::initializer_list<std::array<int, 4>> list) {
    std::vector<PropertyItem> items;
    for (const auto& v : list)
        items.push_back({v[0], PropertyItem::Payload::Values, {v[1], v[2], v[3]}, {}, {}});
    return items;
}

// The result is 1 for equal lists, 0 for the same layout with other values, and -1 when the
// layouts differ. The difference between 0 and -1 tells whether existing rows still fit the new
// items.
TEST(PropertyItemTable, CompareAppearanceTellsLayoutValueAndEquality) {
    const auto base = Items({{1, 2, 0, 8}, {2, 0xFF, 0, 0}, {4, 1, 0, 0}});
    EXPECT_EQ(CompareAppearance(base, base), 1);
    auto changed = base;
    // The first value goes from 2 to 3 while ids and count stay, so only the values differ.
    changed[0].values[0] = 3;
    EXPECT_EQ(CompareAppearance(base, changed), 0);
    auto flag = base;
    flag[2].values[0] = 7; // still true
    EXPECT_EQ(CompareAppearance(base, flag), 1) << "a yes/no item compares its truth value";
    auto colourDefault = base;
    // Only the second value changes here; the first, which holds the colour, is still 0xFF.
    colourDefault[1].values[1] = 0x123456;
    EXPECT_EQ(CompareAppearance(base, colourDefault), 1) << "a colour compares the colour only";
    auto otherKind = base;
    // Changing an id counts as a different layout even though the number of items is the same.
    otherKind[2].id = 12;
    EXPECT_EQ(CompareAppearance(base, otherKind), -1);
    EXPECT_EQ(CompareAppearance(base, Items({{1, 2, 0, 8}})), -1);
}

TEST(PropertyItemTable, ItemsThatAlwaysCountAsChangedNeverCompareEqual) {
    // For these kinds even a list compared with itself gives 0, never 1. One such item is enough
    // to make the whole list count as changed, although the item beside it is equal.
    for (int kind : {11, 16, 17, 19, 23, 28}) {
        const auto list = Items({{1, 2, 0, 8}, {kind, 0, 0, 0}});
        EXPECT_EQ(CompareAppearance(list, list), 0) << "kind " << kind;
    }
}

TEST(PropertyItemTable, ListIndexIsClampedIntoItsRange) {
    struct Case {
        int value, minimum, maximum, expected;
    };
    // The last case starts below a range that does not begin at zero: 7 in 25 to 400 gives 25. The
    // others cover too low, too high and already inside.
    for (const Case& c : {Case{-3, 0, 2, 0}, Case{5, 0, 2, 2}, Case{1, 0, 2, 1}, Case{7, 25, 400, 25}})
        EXPECT_EQ(ClampToRange(c.value, c.minimum, c.maximum), c.expected) << c.value;
}

TEST(PropertyItemTable, LabelTypeListEndsWithContentZero) {
    Options() = MeasureOptions{};
    const int kind = ObjectKind::Line;
    const auto& allowed = GetAllowedLabelTypes(kind);
    ASSERT_GE(allowed.size(), 2u);
    const QStringList options = LabelTypeOptions(kind);
    EXPECT_EQ(options.size(), int(allowed.size()) + 1);
    // As the none entry comes after the allowed types, its index equals their number: with 4 types
    // it would be 4, in a list of 5 options.
    const int last = int(allowed.size());
    EXPECT_EQ(LabelContentAt(kind, last), 0) << "the last option is content 0";
    EXPECT_EQ(LabelTypeIndex(kind, 0), last);
    EXPECT_EQ(LabelContentAt(kind, 1), allowed[1]);
    // The two functions undo each other for allowed contents: index 1 gives allowed[1], and
    // allowed[1] gives index 1.
    EXPECT_EQ(LabelTypeIndex(kind, allowed[1]), 1);
    // Out-of-range input falls back to the first type and not to none, in both directions, so a
    // bad index cannot switch a label off by accident.
    EXPECT_EQ(LabelContentAt(kind, last + 5), allowed.front()) << "an index outside the list";
    EXPECT_EQ(LabelTypeIndex(kind, 999), 0) << "a content the kind does not allow shows the first";
}

TEST(PropertyItemTable, CaptionsOfArrowsAndPercentages) {
    EXPECT_TRUE(GetPropertyItemCaption(6).endsWith(QLatin1Char('1')));
    EXPECT_TRUE(GetPropertyItemCaption(7).endsWith(QLatin1Char('2')));
    // Two different item kinds share one caption but have lists of 2 and 3 options, so the caption
    // alone cannot identify an item.
    EXPECT_EQ(GetPropertyItemCaption(24), GetPropertyItemCaption(25));
    EXPECT_TRUE(GetPropertyItemCaption(18).endsWith(QStringLiteral("(%)")));
    EXPECT_TRUE(GetPropertyItemCaption(29).isEmpty());
    EXPECT_EQ(PropertyListOptions(6).size(), 6);
    EXPECT_EQ(PropertyListOptions(24).size(), 2);
    EXPECT_EQ(PropertyListOptions(25).size(), 3);
}

TEST(PropertyItemTable, CompareResultLayoutLooksAtCountAndKinds) {
    const std::vector<ResultRow> rows{{1, nullptr, "a", "1"}, {2, nullptr, "b", "2"}};
    // Both a caption and a value are changed, yet the result stays 0, because only the number of
    // rows and their kinds decide the layout.
    auto values = rows;
    values[1].value = "9";
    values[0].caption = "other";
    EXPECT_EQ(CompareResultLayout(rows, values), 0);
    auto kinds = rows;
    kinds[1].kind = 15;
    EXPECT_EQ(CompareResultLayout(rows, kinds), -1);
    // A shorter list is another layout even though its one row matches.
    EXPECT_EQ(CompareResultLayout(rows, {rows[0]}), -1);
}

using SegmentLists = PropertiesFixture;

TEST_F(SegmentLists, TenValuesEllipsisAndActionsFromOptionEleven) {
    Poly* big = AddPolygon(25);
    ASSERT_EQ(big->Values().GetSegmentCount(), 25);
    const QStringList options = SegmentListOptions(*big, SegmentValueKind::Lengths);
    // 14 is made up of ten values at 0 to 9, the ellipsis at 10 and three actions at 11 to 13. The
    // other 15 lengths are left out of the list.
    ASSERT_EQ(options.size(), 14);
    EXPECT_EQ(options[10], QStringLiteral("..."));
    EXPECT_EQ(FirstSegmentActionIndex(*big, SegmentValueKind::Lengths), 11);
    EXPECT_EQ(options[11], lngx_string("ids_expseglen0"));
    double first = 0;
    ASSERT_TRUE(big->Values().GetSegmentLength(0, &first));
    EXPECT_EQ(options[0], FormatSingle(first));

    Poly* small = AddPolygon(7, {100, 100}, 40);
    const QStringList few = SegmentListOptions(*small, SegmentValueKind::Lengths);
    // With seven segments all values fit, so there is no ellipsis: seven values at 0 to 6 and
    // three actions at 7 to 9 make ten. Code that handles a choice must ask for the first action
    // index and not assume 11.
    ASSERT_EQ(few.size(), 10);
    EXPECT_EQ(FirstSegmentActionIndex(*small, SegmentValueKind::Lengths), 7);
    EXPECT_EQ(few[7], lngx_string("ids_expseglen0"));
    EXPECT_EQ(few[9], lngx_string("ids_expseglen2"));
}

TEST_F(SegmentLists, ExportsWriteTheValuesJoinedByCommas) {
    Poly* poly = AddPolygon(3);
    const auto values = SegmentValues(*poly, SegmentValueKind::Lengths);
    ASSERT_EQ(values.size(), 3u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seg.csv"));
    ASSERT_TRUE(ExportSegmentValues(nullptr, *poly, true, SegmentExportAction::CsvFile, {path, {}, {}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray line = file.readAll();
    // Three values need two separators; a third comma would mean a trailing one. The line has no
    // newline at its end either.
    EXPECT_EQ(line.count(','), 2);
    EXPECT_FALSE(line.endsWith('\n'));
    // The file is read back in the local 8-bit encoding, and its first field must equal the text
    // the list shows for that segment.
    EXPECT_EQ(QString::fromLocal8Bit(line).split(QLatin1Char(','))[0], FormatSingle(*values[0]));
    const QString book = dir.filePath(QStringLiteral("seg.xlsx"));
    EXPECT_TRUE(ExportSegmentValues(nullptr, *poly, false, SegmentExportAction::Workbook,
                                    {book, [](const QUrl&) { return true; }, {}}));
    EXPECT_GT(QFile(book).size(), 0);
}

// Stands in for the script runner. It counts its calls, and its answer carries the number of
// objects it was given, so a group of two yields "ran 2".
class CountingRunner final : public CustomCalculationRunner {
public:
    std::optional<QString> Run(const CustomCalculation&, const std::vector<Shape*>& objects) override {
        ++runs;
        return QStringLiteral("ran %1").arg(objects.size());
    }
    int runs = 0;
};

class GroupResults : public PropertiesFixture {
protected:
    void SetUp() override {
        PropertiesFixture::SetUp();
        // The calculations belong to a shared list, so the old ones are kept here and put back in
        // TearDown for the tests that follow.
        saved = MeasureLists().calculations;
        CustomCalculation calculation;
        calculation.guid = "calc-1";
        calculation.columnCode = 1;
        calculation.drawType = 37;
        calculation.objectTypeGuid = "type-1";
        CustomCalculation other = calculation;
        other.guid = "calc-2";
        // AddComposite gives its groups the type "type-1", so this second calculation must be
        // passed over when results are collected.
        other.objectTypeGuid = "type-2";
        MeasureLists().calculations = {calculation, other};
    }
    void TearDown() override {
        MeasureLists().calculations = saved;
        PropertiesFixture::TearDown();
    }
    std::list<CustomCalculation> saved;
};

TEST_F(GroupResults, ACachedValueRunsNoScript) {
    ShapeGroup& group = AddComposite({At(0), At(1)}, QStringLiteral("Pair of things"));
    CountingRunner runner;
    MeasureResults first;
    // The request flags choose which lists get filled: here both the appearance items and the
    // rows, further down the rows alone.
    first.request = MeasureResults::kItems | MeasureResults::kRows;
    CollectGroupResults(first, group, true, &runner);
    EXPECT_EQ(runner.runs, 1) << "nothing cached yet";
    ASSERT_EQ(first.rows.size(), 1u) << "only the calculations of the group's type";
    EXPECT_EQ(first.rows[0].kind, kCustomCalculationRow);
    EXPECT_EQ(first.rows[0].value, QStringLiteral("ran 2"));
    ASSERT_EQ(first.items.size(), 1u);
    EXPECT_EQ(first.items[0].id, PropertyKind::Name);
    // The item carries a shortened caption instead of the full name.
    EXPECT_EQ(first.items[0].text, QStringLiteral("P..."));

    // The cache is keyed by the calculation's guid. Setting a text the runner could not return
    // shows where the next result comes from.
    group.valueCache[QStringLiteral("calc-1")] = QStringLiteral("cached");
    MeasureResults cached;
    cached.request = MeasureResults::kRows;
    CollectGroupResults(cached, group, true, &runner);
    EXPECT_EQ(runner.runs, 1);
    EXPECT_EQ(cached.rows[0].value, QStringLiteral("cached"));

    MeasureResults fresh;
    fresh.request = MeasureResults::kRows;
    // With false the cached text is ignored, the runner is called a second time, and its answer
    // replaces "cached" in the group.
    CollectGroupResults(fresh, group, false, &runner);
    EXPECT_EQ(runner.runs, 2);
    EXPECT_EQ(group.valueCache[QStringLiteral("calc-1")], QStringLiteral("ran 2"));
}

TEST_F(GroupResults, AnIncompleteGroupShowsNothingAndNoRunnerGivesEmptyValues) {
    ShapeGroup& group = AddComposite({At(0), At(1)}, QStringLiteral("g"));
    group.complete = false;
    MeasureResults none;
    none.request = MeasureResults::kItems | MeasureResults::kRows;
    // The group is checked for completeness before anything is added, so neither list gets an
    // entry although both were requested.
    CollectGroupResults(none, group, false, nullptr);
    EXPECT_TRUE(none.items.empty());
    EXPECT_TRUE(none.rows.empty());
    group.complete = true;
    // Without a runner the row still appears, with an empty value, so the layout does not depend
    // on whether scripts can run.
    CollectGroupResults(none, group, false, nullptr);
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_TRUE(none.rows[0].value.isEmpty());
}

TEST(ScaleBarInput, LengthMustBeAWholeNumberAboveZero) {
    EXPECT_FALSE(ParseScaleBarLength(QStringLiteral("0"), 1000.0));
    EXPECT_FALSE(ParseScaleBarLength(QStringLiteral("1e-20"), 1.0)) << "not above 2^-52 metres";
    // The entire text has to be a number, so trailing letters reject it and blanks alone are no
    // number. Spaces around a number are accepted, and so is a fraction, as the next case shows.
    EXPECT_FALSE(ParseScaleBarLength(QStringLiteral("12abc"), 1000.0));
    EXPECT_FALSE(ParseScaleBarLength(QStringLiteral("   "), 1000.0));
    const auto spaced = ParseScaleBarLength(QStringLiteral("  12.5 "), 1000.0);
    ASSERT_TRUE(spaced);
    // The second argument is units per metre, so 12.5 at 1000 to the metre is 12.5 / 1000 = 0.0125
    // metres.
    EXPECT_DOUBLE_EQ(*spaced, 0.0125);
}

TEST(ScaleBarInput, WhatTheDialogShowsReadsBack) {
    const int saved = CurrentLengthUnit();
    Options() = MeasureOptions{};
    // The measurement settings may show another separator; the dialog shows the one it reads.
    Options().decimalSeparator = QLatin1Char(',');
    for (int slot = 1; slot < kBuiltInUnits; ++slot) {
        // Units that are switched off or have no positive scale are skipped, as a length could not
        // be converted with them.
        if (!LengthUnits()[std::size_t(slot)].inUse || LengthUnits()[std::size_t(slot)].unitsPerMetre <= 0)
            continue;
        SetCurrentLengthUnit(slot);
        const double metres = 0.000123456;
        const QString shown = ScaleBarLengthText(metres);
        ASSERT_FALSE(shown.isEmpty());
        const auto back = ParseScaleBarLength(shown, LengthUnits()[std::size_t(slot)].unitsPerMetre);
        ASSERT_TRUE(back) << shown.toStdString();
        // Texts are compared and not metres, because showing a length may round it; the shown text
        // itself has to survive being read and shown again.
        EXPECT_EQ(ScaleBarLengthText(*back), shown) << "what is shown reads back as itself";
    }
    // Options and unit are shared, so both are put back after the last slot.
    Options() = MeasureOptions{};
    SetCurrentLengthUnit(saved);
}

// Both ends are allowed: 10 and 10000 pass, while 9 and 10001 are refused.
TEST(ScaleBarInput, PixelsFromTenToTenThousand) {
    EXPECT_FALSE(ParseScaleBarPixels(QStringLiteral("9")));
    EXPECT_FALSE(ParseScaleBarPixels(QStringLiteral("10001")));
    EXPECT_FALSE(ParseScaleBarPixels(QStringLiteral("-20")));
    EXPECT_EQ(ParseScaleBarPixels(QStringLiteral("10")), 10);
    EXPECT_EQ(ParseScaleBarPixels(QStringLiteral("10000")), 10000);
}

using LayerNaming = PropertiesFixture;

TEST_F(LayerNaming, ATakenNameAsksAndTheBackgroundNameCounts) {
    int asked = 0;
    bool answer = false;
    // Stands in for the question shown when a name is taken. The count tells whether it was asked,
    // and answer is captured by reference so the test can change it between calls.
    auto ask = [&] {
        ++asked;
        return answer;
    };
    // Refusing leaves the set with its single layer, although no layer object has this name: it is
    // taken by the background row.
    EXPECT_FALSE(AddNamedLayer(set, GetBackgroundLayerName(), ask));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(set.layers().size(), 1u);
    answer = true;
    EXPECT_TRUE(AddNamedLayer(set, GetBackgroundLayerName(), ask));
    EXPECT_EQ(set.layers().size(), 2u);
    EXPECT_EQ(set.currentIndex(), 1) << "the new layer is current";
    EXPECT_TRUE(AddNamedLayer(set, QString(), ask));
    EXPECT_EQ(asked, 2) << "an empty name is never taken";
    // Row 0 is the background, so layer i is shown in row i + 1. Three layers fill rows 1 to 3;
    // the unnamed third is in row 3, and row 4 is past the end.
    EXPECT_EQ(LayerRowName(set, 3), lngx_string("ids_noname"));
    EXPECT_EQ(LayerRowName(set, 0), GetBackgroundLayerName());
    EXPECT_TRUE(LayerRowName(set, 4).isEmpty());
}

TEST_F(LayerNaming, RenameAnnouncesCodeFiveAndShowHideEveryOtherLayer) {
    // Two additions to the first layer make three, and the last one, index 2, is current.
    set.AddLayer(nullptr);
    set.AddLayer(nullptr);
    codes.clear();
    EXPECT_TRUE(RenameLayer(set, 0, QStringLiteral("Cells"), {}));
    EXPECT_EQ(set.layers()[0]->name(), QStringLiteral("Cells"));
    // A rename is announced with the same code as a new layer, so a listener for LayerAdded also
    // has to expect changed names.
    EXPECT_EQ(CountCode(MeasureEvent::LayerAdded), 1);
    // An index past the last layer is refused with false instead of being clamped.
    EXPECT_FALSE(RenameLayer(set, 7, QStringLiteral("x"), {}));
    codes.clear();
    ApplyLayerVisibility(set, {false, false, true});
    // Three flags lead to two announcements, for layers 0 and 1; the current layer is left out of
    // the count.
    EXPECT_EQ(CountCode(MeasureEvent::LayerVisibility), 2) << "one per layer that is not current";
    EXPECT_FALSE(set.layers()[0]->visible);
    EXPECT_FALSE(set.layers()[1]->visible);
    EXPECT_TRUE(set.layers()[2]->visible) << "the current layer stays visible";
}

} // namespace
