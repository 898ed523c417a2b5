// The measurement options sheet over the model's apply steps: what each page's Apply changes and
// announces, Cancel after Apply, and units added and removed on the length-unit page.

#include "event_codes.h"
#include "measure/model/measure_events.h"
#include "measure/model/ui/measure_list_page.h"
#include "measure/model/ui/measure_options_sheet.h"
#include "measure/model/ui/unit_dialogs.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Options and units are module-wide, and a sheet reads them when it is built. Resetting them in
// SetUp gives each test the same start: default options, built-in units, length unit 0 and angle
// unit 1.
class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options() = MeasureOptions{};
        FillBuiltInUnits(LengthUnits());
        SetCurrentLengthUnit(0);
        SetCurrentAngleUnit(1);
    }
};

TEST_F(OptionsSheetTest, GeneralPageAppliesClampedValuesAndAnnouncesDecimals) {
    CMeasureOptionsSheet sheet;
    EXPECT_EQ(sheet.pages->count(), 4);
    EXPECT_EQ(sheet.general->decimals->count(), 7); // 0 to 6 decimals
    EXPECT_EQ(sheet.general->fontSize->minimum(), 4);
    // The list runs from 0 to 6, so an entry's index is the number of decimals it stands for.
    sheet.general->decimals->setCurrentIndex(6);
    sheet.general->labelName->setChecked(false);
    sheet.general->automaticColour->setChecked(true);
    // Created after the edits, so the event checked below comes from Apply.
    Codes codes;
    sheet.Apply();
    EXPECT_EQ(Options().decimals, 6);
    EXPECT_FALSE(Options().labelName);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(Options().labelColor, COLORREF(0x0000FF));
    EXPECT_TRUE(codes.Has(MeasureEvent::DecimalsChanged));
}

// Red is the automatic colour: stored red opens as automatic, another colour as itself.
TEST_F(OptionsSheetTest, RedLabelColourOpensAsAutomatic) {
    // The second colour is green and stands for one chosen by the user. The option is stored
    // before the sheet is built, because the sheet takes its state from it on opening.
    for (const auto& [stored, automatic] :
         {std::pair{COLORREF(0x0000FF), true}, {COLORREF(0x00FF00), false}}) {
        Options().labelColor = stored;
        CMeasureOptionsSheet sheet;
        EXPECT_EQ(sheet.general->automaticColour->isChecked(), automatic) << stored;
        // The colour button is of use only when the colour is not automatic, so the two states are
        // opposite.
        EXPECT_EQ(sheet.general->colourButton->isEnabled(), !automatic) << stored;
        sheet.Apply();
        EXPECT_EQ(Options().labelColor, stored) << "applying unchanged keeps it";
    }
}

TEST_F(OptionsSheetTest, CancelAfterApplyKeepsWhatWasApplied) {
    CMeasureOptionsSheet sheet;
    sheet.general->decimals->setCurrentIndex(4);
    sheet.Apply();
    // This second choice is not applied, so reject drops it and the 4 applied before stays.
    sheet.general->decimals->setCurrentIndex(1);
    sheet.reject();
    EXPECT_EQ(Options().decimals, 4);
}

// Apply waits for a change on any page and waits again once it has applied; the hide-while-moving
// switch alone is no change for it.
TEST_F(OptionsSheetTest, ApplyFollowsAChange) {
    Options().decimals = 9; // an old profile's value opens at the last entry
    CMeasureOptionsSheet sheet;
    EXPECT_EQ(sheet.general->decimals->currentIndex(), 6);
    // The stored 9 is shown as 6, but that adjustment on opening is not a change by the user and
    // must not enable Apply.
    EXPECT_FALSE(sheet.applyButton->isEnabled());
    sheet.general->hideMoving->toggle();
    EXPECT_FALSE(sheet.applyButton->isEnabled());
    // The steps share one sheet and run in order, each from the state the one before it applied.
    // Between them they touch the general, length-unit, angle-unit and list pages.
    const std::function<void()> changes[] = {
        [&] { sheet.general->decimals->setCurrentIndex(3); },
        [&] { sheet.general->fontSize->setValue(sheet.general->fontSize->value() + 1); },
        [&] { sheet.general->labelName->toggle(); },
        [&] { sheet.general->automaticColour->toggle(); },
        [&] { sheet.lengthUnit->AddUnit("furlong", "fur", 0.00497); },
        [&] { sheet.angleUnit->findChild<QComboBox*>()->setCurrentIndex(0); },
        [&] {
            QListWidgetItem* first = sheet.measureList->list->item(0);
            // Flips whatever tick is there, so the step is a change regardless of the starting
            // state.
            first->setCheckState(first->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        },
    };
    int step = 0;
    for (const auto& change : changes) {
        change();
        EXPECT_TRUE(sheet.applyButton->isEnabled()) << step;
        // Clicking the button, rather than calling Apply, also tests its connection. It must be
        // disabled again before the next step, or that step would prove nothing.
        sheet.applyButton->click();
        EXPECT_FALSE(sheet.applyButton->isEnabled()) << step;
        ++step;
    }
    // The first step chose 3, and the later applies must not have put another value back.
    EXPECT_EQ(Options().decimals, 3);
}

TEST_F(OptionsSheetTest, AngleUnitPageAnnouncesItsUnit) {
    CMeasureOptionsSheet sheet;
    sheet.ShowPage(2);
    auto* combo = sheet.angleUnit->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // SetUp left angle unit 1 current, so choosing 0 is a real change and has to be announced.
    combo->setCurrentIndex(0);
    Codes codes;
    // Accepting the sheet applies its pages too, without a separate Apply before it.
    sheet.accept();
    EXPECT_EQ(CurrentAngleUnit(), 0);
    EXPECT_TRUE(codes.Has(MeasureEvent::AngleUnitChanged));
}

TEST_F(OptionsSheetTest, UnitsAreAddedAndDeletedOnlyWhenApplied) {
    CMeasureOptionsSheet sheet;
    // The module's count is taken before the edit. The page's own list grows at once, while the
    // module's table follows on Apply.
    const int before = CountUnitsInUse(LengthUnits());
    ASSERT_TRUE(sheet.lengthUnit->AddUnit("furlong", "fur", 0.00497));
    EXPECT_EQ(sheet.lengthUnit->list->count(), before + 1);
    EXPECT_EQ(CountUnitsInUse(LengthUnits()), before); // not yet applied
    Codes codes;
    sheet.Apply();
    EXPECT_EQ(CountUnitsInUse(LengthUnits()), before + 1);
    EXPECT_TRUE(codes.Has(MeasureEvent::UnitTableChanged));

    // A built-in unit cannot go; the user's can.
    sheet.lengthUnit->list->setCurrentRow(0);
    EXPECT_FALSE(sheet.lengthUnit->DeleteSelected());
    // Rows count from 0, so the added unit, which comes after the existing ones, is at row index
    // before.
    sheet.lengthUnit->list->setCurrentRow(before);
    EXPECT_TRUE(sheet.lengthUnit->DeleteSelected());
    // Deletion also waits for Apply, which brings the module's table back to its first count.
    sheet.Apply();
    EXPECT_EQ(CountUnitsInUse(LengthUnits()), before);
}

} // namespace
