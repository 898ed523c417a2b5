// The measurement-list page of the options sheet: moving columns, the default layout, applying
// only a changed layout, the calculation manager committing its list, and the measure-table file
// exported and imported through the page.

#include "event_codes.h"
#include "measure/model/list_layout_page.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/model/ui/custom_calculation_manager.h"
#include "measure/model/ui/measure_list_page.h"
#include "measure/model/ui/measure_options_sheet.h"
#include "measure/model/user_files.h"
#include "measure/objects/shape.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// Row, column code and the remaining fields stay at their defaults, so a caller that needs them
// sets them afterwards, as SetUp does for {K2}.
CustomCalculation Calculation(const char* guid, int drawType, const char* columnGuid) {
    CustomCalculation c;
    c.guid = guid;
    c.code = "function main(o) return 1 end";
    c.columnGuid = columnGuid;
    c.drawType = drawType;
    return c;
}

// The lists and the column layout are module-wide state shared by the page, the sheet and the
// manager, so SetUp rebuilds both before a test. A test starts with one custom column, one custom
// row and two calculations.
class MeasureListPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserLists& lists = MeasureLists();
        lists = UserLists{};
        lists.columns = {{"{C}", QStringLiteral("Gap"), true}};
        lists.rows = {{"{R}", QStringLiteral("Totals")}};
        lists.calculations = {Calculation("{K1}", DT_POINT, "{C}"), Calculation("{K2}", DT_LINE, "")};
        // {K2} names its column by code and its row by guid, where {K1} names a custom column by
        // guid and a draw type. The manager thus has both kinds of reference to turn into names.
        lists.calculations.back().columnCode = 5;
        lists.calculations.back().rowGuid = "{R}";
        lists.calculations.back().drawType = 0;
        // The layout is built from the lists, so they must be filled first. Custom column {C} then
        // takes the slot after the built-in ones, and the captions are set on the finished layout.
        BuildDefaultColumnLayout(Measure().columns, lists, 96);
        UpdateColumnCaptions(Measure().columns, lists);
    }
    void TearDown() override {
        MeasureLists() = UserLists{};
        // Some tests save the lists or import a table, which leaves files on disk. Removing them
        // keeps one test's files from the next.
        for (ListKind k : {ListKind::ObjectTypes, ListKind::Columns, ListKind::Rows, ListKind::Calculations,
                           ListKind::Presets})
            QFile::remove(MeasureUserFilePath(QString::fromLatin1(ListExtension(k))));
    }
};

TEST_F(MeasureListPageTest, UpAndDownKeepRowNumberAndNameInPlace) {
    CMeasureListPage page;
    ASSERT_EQ(page.list->count(), kBuiltInColumns + 1) << "25 built-in columns and the custom one";
    // Rows 0 and 1 keep their places. Row 2 therefore cannot go up and row 1 cannot go down, since
    // either move would cross that border.
    page.list->setCurrentRow(2);
    EXPECT_FALSE(page.up->isEnabled());
    EXPECT_TRUE(page.down->isEnabled());
    page.list->setCurrentRow(1);
    EXPECT_FALSE(page.down->isEnabled());

    // In the default layout a built-in column's code equals its index, so after row 3 moves up,
    // slot 2 must hold code 3. The row is unticked first to show that the tick belongs to the
    // column and not to the row.
    page.list->setCurrentRow(3);
    page.list->item(3)->setCheckState(Qt::Unchecked);
    page.MoveUp();
    EXPECT_EQ(page.list->currentRow(), 2);
    EXPECT_EQ(page.Working().columns[2].code, 3);
    EXPECT_EQ(page.Working().columns[2].visible, 0) << "the tick moved with its column";
    EXPECT_EQ(page.list->item(2)->checkState(), Qt::Unchecked);

    // With 25 built-in columns the last row is index 25, the custom column. Moving it down must
    // leave both the selection and the layout as they were.
    const int last = page.list->count() - 1;
    page.list->setCurrentRow(last);
    page.MoveDown(); // nothing below
    EXPECT_EQ(page.list->currentRow(), last);
    EXPECT_TRUE(page.Working().columns[std::size_t(last)].isCustom());
}

TEST_F(MeasureListPageTest, DefaultTicksTheFirstThirteenAndEveryCustomColumn) {
    // {D} joins the list after SetUp built the layout, so Default has to take it from the list
    // itself. Its last field is false, yet Default must tick it.
    MeasureLists().columns.push_back({"{D}", QStringLiteral("Hidden one"), false});
    CMeasureListPage page;
    for (int i = 0; i < page.list->count(); ++i)
        page.list->item(i)->setCheckState(Qt::Unchecked);
    page.Working(); // untouched until Default
    page.ResetToDefault();
    ASSERT_EQ(page.list->count(), kBuiltInColumns + 2);
    // Rows 0 to 12 are the thirteen ticked ones; row 13 is the first built-in column left
    // unticked.
    for (int i = 0; i < kBuiltInColumns; ++i)
        EXPECT_EQ(page.list->item(i)->checkState() == Qt::Checked, i <= 12) << i;
    EXPECT_EQ(page.list->item(kBuiltInColumns)->checkState(), Qt::Checked);
    EXPECT_EQ(page.list->item(kBuiltInColumns + 1)->text(), QStringLiteral("Hidden one"));
    EXPECT_EQ(page.list->item(kBuiltInColumns + 1)->checkState(), Qt::Checked);
}

TEST_F(MeasureListPageTest, ApplyRebuildsTheListOnlyWhenTheLayoutChanged) {
    CMeasureOptionsSheet sheet;
    EXPECT_EQ(sheet.pages->count(), 4);
    // Counting starts once the sheet exists, so the counts below come from Apply alone.
    Codes codes;
    sheet.Apply();
    EXPECT_EQ(codes.Count(MeasureEvent::ListLayoutChanged), 0);
    // Unticking row 4 alters the working layout only. The module's layout and the announcement
    // must wait for the next Apply, and the count then goes from 0 to 1.
    sheet.measureList->list->item(4)->setCheckState(Qt::Unchecked);
    sheet.Apply();
    EXPECT_EQ(codes.Count(MeasureEvent::ListLayoutChanged), 1);
    EXPECT_EQ(Measure().columns.columns[4].visible, 0);
    sheet.reject();
    EXPECT_EQ(Measure().columns.columns[4].visible, 0) << "Cancel after Apply keeps it";
}

// The manager edits its own list and hands it over in accept. Until then deletions show in its
// tree but not in MeasureLists.
TEST_F(MeasureListPageTest, CalculationManagerShowsNamesAndCommitsOnOk) {
    CLuamanDlg manager(MeasureLists().calculations);
    ASSERT_EQ(manager.list->topLevelItemCount(), 2);
    EXPECT_EQ(manager.list->topLevelItem(0)->text(0), QStringLiteral("Gap"));
    EXPECT_EQ(manager.list->topLevelItem(1)->text(1), QStringLiteral("Totals")) << "a custom row's name";
    EXPECT_FALSE(manager.remove->isEnabled());
    manager.list->setCurrentItem(manager.list->topLevelItem(0));
    EXPECT_TRUE(manager.remove->isEnabled());
    ASSERT_TRUE(manager.DeleteSelected(false));
    // Deleting the selected entry leaves no selection, so the button is disabled again although
    // one calculation remains.
    EXPECT_FALSE(manager.remove->isEnabled());
    EXPECT_EQ(MeasureLists().calculations.size(), 2u) << "nothing committed before OK";

    // The module's list still holds both calculations here, so this writes a file. Without it the
    // check after accept that the file is gone would prove nothing.
    SaveCustomCalculations();
    const QString file = MeasureUserFilePath(QString::fromLatin1(ListExtension(ListKind::Calculations)));
    ASSERT_TRUE(QFileInfo::exists(file));
    // The first deletion moved the remaining calculation to index 0. Deleting it too leaves the
    // manager empty, which is the case where accept removes the file instead of writing one.
    manager.list->setCurrentItem(manager.list->topLevelItem(0));
    ASSERT_TRUE(manager.DeleteSelected(false));
    Codes codes;
    manager.accept();
    EXPECT_TRUE(MeasureLists().calculations.empty());
    EXPECT_FALSE(QFileInfo::exists(file)) << "the last calculation deleted: the file goes";
    EXPECT_EQ(codes.Count(MeasureEvent::ListLayoutChanged), 1);
}

// The deletion happens in the manager before reject, so a count of 2 afterwards shows that it was
// dropped with the dialog.
TEST_F(MeasureListPageTest, CancelledManagerLeavesTheList) {
    {
        CLuamanDlg manager(MeasureLists().calculations);
        manager.list->setCurrentItem(manager.list->topLevelItem(0));
        manager.DeleteSelected(false);
        manager.reject();
    }
    EXPECT_EQ(MeasureLists().calculations.size(), 2u);
}

// A file that cannot be opened gives the same empty result as an empty file. The caller therefore
// asserts that the calculations are not empty before comparing, or two missing files would count
// as equal.
std::vector<char> FileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return {all.begin(), all.end()};
}

TEST_F(MeasureListPageTest, ExportThenImportGivesByteIdenticalListFiles) {
    SaveCustomColumns();
    SaveCustomRows();
    SaveCustomCalculations();
    const auto ext = [](ListKind k) { return MeasureUserFilePath(QString::fromLatin1(ListExtension(k))); };
    const std::vector<char> columns = FileBytes(ext(ListKind::Columns));
    const std::vector<char> rows = FileBytes(ext(ListKind::Rows));
    const std::vector<char> calculations = FileBytes(ext(ListKind::Calculations));
    ASSERT_FALSE(calculations.empty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.jmt"));
    CMeasureListPage page;
    // The move is made on the page and not applied, so the code 5 found in slot 6 after the import
    // can only come from the page's working copy.
    page.list->setCurrentRow(5);
    page.MoveDown();
    ASSERT_TRUE(page.ExportTo(path));

    // Lists, their saved state and the layout are all reset before the import, so a match
    // afterwards must come from the exported file and not from leftovers.
    MeasureLists() = UserLists{};
    SaveCustomColumns();
    SaveCustomRows();
    SaveCustomCalculations();
    BuildDefaultColumnLayout(Measure().columns, MeasureLists(), 96);
    // This page is built over the reset layout. Finding code 5 in slot 6 of its working copy shows
    // that the import refreshes the open page as well as the module.
    CMeasureListPage other;
    Codes codes;
    ASSERT_TRUE(other.ImportFrom(path));
    EXPECT_EQ(FileBytes(ext(ListKind::Columns)), columns);
    EXPECT_EQ(FileBytes(ext(ListKind::Rows)), rows);
    EXPECT_EQ(FileBytes(ext(ListKind::Calculations)), calculations);
    EXPECT_EQ(Measure().columns.columns[6].code, 5) << "the exported working copy's order";
    EXPECT_EQ(other.Working().columns[6].code, 5);
    EXPECT_EQ(codes.Count(MeasureEvent::ListLayoutChanged), 1);

    // A refused file changes nothing.
    const QString bad = dir.filePath(QStringLiteral("bad.jmt"));
    // Sixteen zero bytes stand where the file's head belongs, followed by an empty JSON object.
    std::ofstream(bad.toStdString(), std::ios::binary) << std::string(16, '\0') << "{}";
    const MeasureColumnTable before = Measure().columns;
    EXPECT_FALSE(other.ImportFrom(bad));
    EXPECT_TRUE(SameLayout(before, Measure().columns));
    EXPECT_EQ(FileBytes(ext(ListKind::Calculations)), calculations);
}

} // namespace
