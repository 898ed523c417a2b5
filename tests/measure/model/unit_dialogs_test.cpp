/*
 * Exercises the unit menu, the dialog that adds a length unit and the page that picks the angle
 * unit, all without showing a window. Controls are found by object name, which is their numeric id
 * as text, so renumbering a control breaks the lookup. Messages and change events are collected in
 * local lists and compared afterwards. The current units are global, so the tests that change them
 * put them back.
 */
#include "measure/model/measure_events.h"
#include "measure/model/ui/unit_dialogs.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(UnitDialogs, UnitMenuCarriesCommandsAndOneCheck) {
    FillBuiltInUnits(LengthUnits());
    SetCurrentLengthUnit(4);
    QMenu menu;
    // A left-over entry proves that building the menu empties it first; otherwise it would sit at
    // index 0.
    menu.addAction(QStringLiteral("stale"));
    BuildUnitMenu(&menu);
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 15);
    EXPECT_EQ(actions[0]->data().toInt(), kCmdUnitBase);
    EXPECT_TRUE(actions[1]->isSeparator());
    int checked = 0;
    for (QAction* a : actions)
        if (a->isChecked()) {
            ++checked;
            EXPECT_EQ(a->data().toInt(), kCmdUnitBase + 4);
        }
    EXPECT_EQ(checked, 1);
    SetCurrentLengthUnit(0);
}

TEST(UnitDialogs, AddUnitDialogEnablesOkAndRefusesDuplicates) {
    UnitTable table;
    FillBuiltInUnits(table);
    CAddunitDlg dlg(table);
    QStringList shown;
    // Replacing the message hook collects the text, so no modal box blocks the test.
    dlg.showMessage = [&](const QString& t) { shown << t; };
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("1039"));
    auto* symbol = dlg.findChild<QLineEdit*>(QStringLiteral("1050"));
    auto* factor = dlg.findChild<QLineEdit*>(QStringLiteral("1041"));
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_TRUE(name && symbol && factor && ok);
    EXPECT_FALSE(ok->isEnabled());
    name->setText(QStringLiteral("league"));
    // Blanks and case do not make a symbol new: this clashes with the built-in mm. The button is
    // enabled all the same, because the clash is found in accept().
    symbol->setText(QStringLiteral(" MM "));
    EXPECT_TRUE(ok->isEnabled());
    factor->setText(QStringLiteral("0"));
    EXPECT_FALSE(ok->isEnabled());
    factor->setText(QStringLiteral("0.0002"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], lngx_string("ids_samesymbol"));
    EXPECT_EQ(symbol->text(), QStringLiteral("MM")); // trimmed back into the field
    symbol->setText(QStringLiteral("lea"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.name(), QStringLiteral("league"));
    EXPECT_DOUBLE_EQ(dlg.factor(), 0.0002);
    EXPECT_EQ(name->maxLength(), 64);
}

TEST(UnitDialogs, AngleUnitPageApplies) {
    SetCurrentAngleUnit(1);
    Options().showAllAngle = false;
    std::vector<int> codes;
    // Declared after codes and so destroyed before it, which ends the connection before the
    // captured list goes away.
    QObject context;
    QObject::connect(&TheMeasureEvents(), &MeasureEvents::observed, &context,
                     [&](LayerSet*, MeasureEvent c, const void*) { codes.push_back(int(c)); });
    CAunitPage page;
    auto* combo = page.findChild<QComboBox*>(QStringLiteral("1143"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->setCurrentIndex(0);
    EXPECT_TRUE(page.modified());
    page.OnApply();
    EXPECT_EQ(CurrentAngleUnit(), 0);
    // Applying the page announces the change exactly once.
    EXPECT_EQ(codes, (std::vector<int>{19}));
    QObject::disconnect(&TheMeasureEvents(), nullptr, &context, nullptr);
    SetCurrentAngleUnit(1);
}
