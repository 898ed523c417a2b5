// The Object page of the measurement options sheet: values clamped on Apply and shown as stored,
// label choices a kind does not allow, automatic colours, the scale-bar choices, and Defaults that
// change only the grid until Apply.

#include "measure/model/measure_manager.h"
#include "measure/model/object_defaults.h"
#include "measure/model/ui/measure_options_sheet.h"
#include "measure/objects/object_kind.h"
#include "measure/panes/properties/ui/object_defaults_page.h"
#include "measure/panes/properties/ui/properties_module.h"
#include "measure/panes/properties/ui/property_grid.h"
#include "sdk/lngx/lngx.h"

#include <QListWidget>
#include <QStandardItem>

#include <gtest/gtest.h>

namespace {

// Positions of the groups in the page's grid, passed as the first index of ValueAt; the page has
// 25 groups, so valid positions run from 0 to 24. The enum is unscoped so that a name converts to
// int without a cast.
enum Group { kPoint = 0, kLine = 1, kTwoParallels = 5, kArc = 11, kEllipse = 14, kScaleBar = 18, kText = 19 };

class ObjectDefaultsPageTest : public ::testing::Test {
protected:
    // Options() outlives a single test, so it is emptied and refilled each time. A test changes it
    // before making its page, because the rows take their values from the options when the page is
    // made.
    void SetUp() override {
        Options() = MeasureOptions{};
        FillBuiltInObjectDefaults(Options());
    }
    // Reads the stored number behind a cell, not its displayed text. For a row with a list this is
    // the index of the chosen option.
    static int Value(CPropPage& page, int group, int row) {
        return page.grid->ValueAt(group, row)->data(GridRole::Value).toInt();
    }
};

TEST_F(ObjectDefaultsPageTest, ValuesOutsideTheirRangesAreStoredClampedAndShownAsStored) {
    CPropPage page;
    ASSERT_EQ(page.grid->gridModel().rowCount(), 25);
    // A size of 1 lies below the smallest allowed value, so Apply has to raise it to 2.
    page.grid->EditCell(page.grid->ValueAt(kPoint, 1), 1); // size
    int widths = 0;
    for (int g = 0; g < 25; ++g)
        for (int r = 0; r < page.grid->RowCount(g); ++r) {
            // Width rows are found by caption, since their row number differs between groups and
            // some groups have a second one for the auxiliary line.
            const QString caption = page.grid->Caption(page.grid->ValueAt(g, r));
            if (caption == lngx_string("ids_linewidth") || caption == lngx_string("ids_mlinewidth")) {
                page.grid->EditCell(page.grid->ValueAt(g, r), 12);
                ++widths;
            }
        }
    // 25 groups less the point and the scale bar give 23, and the three auxiliary lines bring the
    // count to 26. A width row lost from a group would show here before the clamping is looked at.
    EXPECT_EQ(widths, 23 + 3) << "every group but the point and the scale bar, and three auxiliary lines";
    page.OnApply();
    EXPECT_EQ(Options().style(StyleGroup::Point).pointLength, 2);
    // The grid has to be written back after clamping; otherwise it would still show the 1 that was
    // typed.
    EXPECT_EQ(Value(page, kPoint, 1), 2);
    EXPECT_EQ(Options().style(StyleGroup::Line).pen.lopnWidth.x, 8);
    EXPECT_EQ(Options().style(StyleGroup::Parallel4).auxPen.lopnWidth.x, 8);
    EXPECT_EQ(Options().text.pen.lopnWidth.x, 8);
    EXPECT_EQ(Value(page, kTwoParallels, 5), 8);
}

TEST_F(ObjectDefaultsPageTest, LabelChoicesFollowTheKindsList) {
    Options().style(StyleGroup::Line).label = 0;
    Options().style(StyleGroup::Arc).label = 3; // perimeter: not offered for an arc
    CPropPage page;
    const std::vector<int>& arc = GetAllowedLabelTypes(ObjectKind::Arc);
    const QStringList arcOptions = page.grid->ValueAt(kArc, 0)->data(GridRole::Options).toStringList();
    // The list holds the allowed types plus one extra entry for none, so none sits at index
    // arc.size().
    ASSERT_EQ(arcOptions.size(), int(arc.size()) + 1);
    EXPECT_EQ(arcOptions.back(), lngx_string("ids_none"));
    const int lineOptions = page.grid->ValueAt(kLine, 0)->data(GridRole::Options).toStringList().size();
    EXPECT_EQ(Value(page, kLine, 0), lineOptions - 1) << "none is the last option";
    EXPECT_EQ(Value(page, kArc, 0), 0) << "a code the kind does not allow shows the first option";
    // No cell was edited, yet Apply stores what the grid shows. The arc's 3 was displayed as
    // option 0 and therefore becomes the first allowed type, while none on the line goes back to
    // 0.
    page.OnApply();
    EXPECT_EQ(Options().style(StyleGroup::Line).label, 0);
    EXPECT_EQ(Options().style(StyleGroup::Arc).label, arc.front());
}

TEST_F(ObjectDefaultsPageTest, AutomaticColoursAndScaleBarChoices) {
    Options().scaleBar.rotate = 7;
    Options().scaleBar.bkMode = 0;
    Options().style(StyleGroup::Ellipse).pen.lopnColor = 0x123456;
    CPropPage page;
    EXPECT_EQ(Value(page, kScaleBar, 7), 3) << "a rotation above 3 shows 270 degrees";
    // The grid uses -1 for the automatic colour. Apply must turn it into a real colour, because
    // the pen keeps a COLORREF and not the marker.
    page.grid->EditCell(page.grid->ValueAt(kEllipse, 2), -1); // automatic
    page.grid->EditCell(page.grid->ValueAt(kScaleBar, 5), 1); // transparent
    page.OnApply();
    EXPECT_EQ(Options().style(StyleGroup::Ellipse).pen.lopnColor, COLORREF(0x0042FF));
    EXPECT_EQ(Options().scaleBar.bkMode, 1);
    // The rotation was not edited either: 7 was shown as choice 3, and that choice is what gets
    // stored.
    EXPECT_EQ(Options().scaleBar.rotate, 3);

    Options().scaleBar.rotate = -2;
    // A second page is needed to see the new value, as the first one keeps what it loaded. Here -2
    // is raised to the first choice, 0.
    CPropPage again;
    EXPECT_EQ(Value(again, kScaleBar, 7), 0);
}

TEST_F(ObjectDefaultsPageTest, DefaultsChangeTheGridOnlyUntilApply) {
    // Each starting value differs from its default, so that a Defaults button which did nothing,
    // or which wrote to the options too early, would be noticed.
    Options().style(StyleGroup::Point).pointLength = 14;
    Options().style(StyleGroup::Line).pen = LOGPEN{3, {5, 0}, 0x00FF00};
    Options().style(StyleGroup::Parallel4).auxPenOn = false;
    Options().style(StyleGroup::Parallel4).auxPen.lopnStyle = 0;
    Options().scaleBar.widthPercent = 250;
    Options().text.format = 2;
    {
        CPropPage page;
        page.OnDefaults();
        EXPECT_EQ(Value(page, kPoint, 1), 8);
        EXPECT_EQ(Value(page, kTwoParallels, 4), 1) << "auxiliary line on";
        EXPECT_EQ(Value(page, kTwoParallels, 7), 2) << "dotted";
    } // closed without Apply
    EXPECT_EQ(Options().style(StyleGroup::Point).pointLength, 14);
    EXPECT_EQ(Options().scaleBar.widthPercent, 250);

    // The new page loads the untouched options again, so Defaults has to be pressed once more
    // before Apply can store anything.
    CPropPage page;
    page.OnDefaults();
    page.OnApply();
    EXPECT_EQ(Options().style(StyleGroup::Point).pointLength, 8);
    EXPECT_EQ(Options().style(StyleGroup::Line).pen.lopnWidth.x, 0);
    EXPECT_EQ(Options().style(StyleGroup::Line).pen.lopnStyle, 0u);
    EXPECT_EQ(Options().style(StyleGroup::Line).pen.lopnColor, COLORREF(0x0000FF));
    EXPECT_TRUE(Options().style(StyleGroup::Parallel4).auxPenOn);
    EXPECT_EQ(Options().style(StyleGroup::Parallel4).auxPen.lopnStyle, 2u);
    EXPECT_EQ(Options().scaleBar.widthPercent, 100);
    EXPECT_EQ(Options().text.format, 1);
}

TEST_F(ObjectDefaultsPageTest, TheSheetShowsTheObjectPageLastAndAppliesIt) {
    MeasurePropertiesModule module;
    CMeasureOptionsSheet sheet(nullptr, &module);
    ASSERT_EQ(sheet.pages->count(), 5);
    EXPECT_EQ(sheet.pages->item(4)->text(), lngx_string("ids_opt_object"));
    // The cast yields null if the sheet holds another kind of page, and the assertion then stops
    // the test before the pointer is used.
    auto* page = qobject_cast<CPropPage*>(sheet.objectPage);
    ASSERT_TRUE(page);
    page->grid->EditCell(page->grid->ValueAt(kText, 8), 0); // align left
    // The edit sits only in the page's grid; the stored alignment changes because the sheet's
    // Apply passes on to the page.
    sheet.Apply();
    EXPECT_EQ(Options().text.format, 0);
}

} // namespace
