/*
 * Tests the calibration arithmetic, the magnification table and the dialogs around them, along
 * with a DPI prompt. A line in pixels and a typed length become pixels per metre, which is stored
 * in the table under a normalized name. Dialogs are driven without being shown: the tests fill
 * their boxes, call Accept or the button methods, and replace questions, file pickers and error
 * boxes with callbacks. The unit list and the Magnifications() table are shared, so tests that
 * depend on units fill them first, and those that write to the shared table clear it afterwards.
 */
#include "camera/ui/calibrate_dialog.h"
#include "camera/ui/dpi_dialog.h"
#include "camera/ui/magnification_dialogs.h"
#include "measure/model/calibration_input.h"
#include "measure/model/magnification_file.h"
#include "measure/objects/units.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Entry i gets 1000 * (i + 1) pixels per metre, so "10X", "20X" gives 1000 and 2000. The comma
// operator raises i only after the whole entry is stored.
MagnificationTable TableOf(std::initializer_list<const char*> names) {
    MagnificationTable table;
    int i = 0;
    for (const char* name : names)
        table[i] = {QString::fromUtf8(name), 1000.0 * (i + 1), LengthUnits()[4].abbreviation}, ++i;
    return table;
}

} // namespace

TEST(CalibrationInput, MagnificationNamesAndNumbers) {
    // Blanks around the name go, and a number gets one upper-case X whether or not an x was typed.
    // A lone x or other text is not a number and stays as it is.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"20", "20X"},   {" 20x ", "20X"}, {"20X", "20X"}, {"x", "x"},
                 {"4.5", "4.5X"}, {"abc", "abc"},   {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeMagnificationName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored))
            << c.typed;
    EXPECT_FALSE(ReadNumberText(QString()));
    EXPECT_FALSE(ReadNumberText(QStringLiteral("1.5 mm")));
    EXPECT_EQ(ReadNumberText(QStringLiteral(" 0.1 ")), 0.1);
    EXPECT_FALSE(IsValidMagnificationName(QString(32, QLatin1Char('a'))));
    EXPECT_TRUE(IsValidMagnificationName(QString(31, QLatin1Char('a'))));
    const MagnificationTable table = TableOf({"10X", "Objective"});
    EXPECT_TRUE(HasMagnificationName(table, QStringLiteral("10x")));
    EXPECT_TRUE(HasMagnificationName(table, QStringLiteral("OBJECTIVE")));
    EXPECT_FALSE(HasMagnificationName(table, QStringLiteral("10x"), 0)); // its own entry
}

TEST(CalibrationInput, TwoPointCalibration) {
    // 400 pixels over 0.1 mm: 4,000,000 pixels per metre.
    EXPECT_DOUBLE_EQ(CalibrationFromLine(400, 0.1, 1000).pixelsPerMetre, 4000000);
    // The result is pixels * units per metre / length, as in 400 * 1000 / 0.1 = 4,000,000. A
    // negative length gives the too-small message, while a zero length or a zero line gives the
    // too-big one.
    EXPECT_STREQ(CalibrationFromLine(400, -1, 1000).messageKey, "ids_calibratedlgtoosmall");
    EXPECT_STREQ(CalibrationFromLine(400, 0, 1000).messageKey, "ids_calibratedlgtoobig");
    EXPECT_STREQ(CalibrationFromLine(0, 1, 1000).messageKey, "ids_calibratedlgtoobig");
    // 400 * 1e10 / 1e-300 would be 4e312, more than a double can hold.
    EXPECT_STREQ(CalibrationFromLine(400, 1e-300, 1e10).messageKey, "ids_calibratedlgtoobig");
    // Here the result is 1e-40, above zero but still refused as too small.
    EXPECT_STREQ(CalibrationFromLine(1, 1e40, 1).messageKey, "ids_calibratedlgtoosmall");
}

TEST(CalibrationInput, TableEditsKeepTheListContiguous) {
    MagnificationTable table = TableOf({"a", "b", "c"});
    // The entries behind the deleted one move up and the last slot is left empty, so no gap forms.
    DeleteMagnification(table, 0);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table[0].name, QStringLiteral("b"));
    EXPECT_TRUE(table[kMagnificationSlots - 1].name.isEmpty());
    EXPECT_FALSE(SwapMagnifications(table, 1, 2)); // past the list
    EXPECT_FALSE(SwapMagnifications(table, -1, 0));
    EXPECT_TRUE(SwapMagnifications(table, 0, 1));
    EXPECT_EQ(table[0].name, QStringLiteral("c"));
    // The new entry goes behind c and b, at index 2, and becomes the current one.
    ASSERT_TRUE(AddMagnification(table, QStringLiteral("d"), 5, QStringLiteral("mm")));
    EXPECT_EQ(table.currentIndex(), 2);
    // A full table takes nothing and keeps its current entry.
    MagnificationTable full;
    for (int i = 0; i < kMagnificationSlots; ++i)
        full[i] = {QString::number(i), 1, {}};
    full.SetCurrentIndex(5);
    EXPECT_FALSE(AddMagnification(full, QStringLiteral("new"), 2, {}));
    EXPECT_EQ(full.currentIndex(), 5);
    EXPECT_EQ(full[kMagnificationSlots - 1].name, QString::number(kMagnificationSlots - 1));
}

TEST(MagnificationDialog, ButtonsFollowTheSelection) {
    // Done before TableOf, which reads the abbreviation in unit slot 4.
    FillBuiltInUnits(LengthUnits());
    CMagDlg dialog(TableOf({"10X", "20X", "40X"}));
    // Answers yes to any question, so a confirmation cannot hold up Delete or ClearAll.
    dialog.ask = [](const QString&) { return true; };
    ASSERT_EQ(dialog.list()->rowCount(), 3);
    EXPECT_EQ(dialog.list()->item(1, 0)->text(), QStringLiteral("20X"));
    EXPECT_FALSE(dialog.button(1101)->isEnabled()); // Delete without a row
    EXPECT_TRUE(dialog.button(1115)->isEnabled());  // Export with entries
    dialog.list()->selectRow(0);
    EXPECT_FALSE(dialog.button(1097)->isEnabled()); // Up on the first row
    EXPECT_TRUE(dialog.button(1111)->isEnabled());
    dialog.MoveDown();
    EXPECT_EQ(dialog.table()[1].name, QStringLiteral("10X"));
    // The selection moves along with 10X to row 1, so the following Delete removes 10X and leaves
    // 20X and 40X.
    EXPECT_EQ(dialog.list()->currentRow(), 1);
    dialog.Delete();
    EXPECT_EQ(dialog.table().Count(), 2);
    EXPECT_EQ(dialog.table()[1].name, QStringLiteral("40X"));
    dialog.ClearAll();
    EXPECT_EQ(dialog.list()->rowCount(), 0);
    EXPECT_FALSE(dialog.button(1115)->isEnabled());
    EXPECT_FALSE(dialog.button(1092)->isEnabled());
}

TEST(MagnificationDialog, DeletingTheOnlyEntryAsksFirst) {
    CMagDlg dialog(TableOf({"10X"}));
    int asked = 0;
    dialog.ask = [&](const QString&) { return ++asked > 1; };
    dialog.list()->selectRow(0);
    dialog.Delete(); // No
    EXPECT_EQ(dialog.table().Count(), 1);
    dialog.Delete();
    EXPECT_EQ(dialog.table().Count(), 0);
    EXPECT_FALSE(dialog.button(1115)->isEnabled());
}

TEST(MagnificationDialog, ExportWritesIndexZeroAndImportReplacesTheList) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.magn"));
    CMagDlg source(TableOf({"5X", "10X"}));
    source.askExportPath = [&] { return path; };
    source.Export();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), qsizetype(kMagnificationFileSize));
    EXPECT_EQ(bytes.mid(106496, 4), QByteArray(4, '\0'));

    CMagDlg target(TableOf({"a", "b", "c"}));
    target.ask = [](const QString&) { return true; };
    target.askImportPath = [&] { return path; };
    // The two imported entries take the place of a, b and c; nothing is merged.
    target.Import();
    ASSERT_EQ(target.table().Count(), 2);
    EXPECT_EQ(target.table()[1].name, QStringLiteral("10X"));
    // An unreadable file leaves the list empty.
    target.askImportPath = [&] { return dir.filePath(QStringLiteral("missing.magn")); };
    target.Import();
    EXPECT_EQ(target.list()->rowCount(), 0);
}

TEST(MagnificationEditDialog, ChecksInOrderAndStores) {
    FillBuiltInUnits(LengthUnits());
    MagnificationTable table = TableOf({"10X", "20X"});
    CMagEditDlg editor(table, 1);
    QStringList shown;
    editor.showError = [&](const QString& text) { shown << text; };
    ASSERT_GE(editor.unitBox()->currentIndex(), 0); // the entry's unit found
    // The editor works on entry 1, and names are compared without regard to case, so this clashes
    // with 10X in entry 0.
    editor.nameBox()->setEditText(QStringLiteral("10x"));
    EXPECT_FALSE(editor.Accept()); // the other entry's name
    editor.nameBox()->setEditText(QStringLiteral("40"));
    editor.valueBox()->setText(QStringLiteral("abc"));
    EXPECT_FALSE(editor.Accept());
    // Twice FLT_MAX is a valid double, so it reads as a number but is refused as beyond the float
    // range.
    editor.valueBox()->setText(QString::number(double(FLT_MAX) * 2));
    EXPECT_FALSE(editor.Accept());
    EXPECT_EQ(shown.size(), 3);
    editor.valueBox()->setText(QStringLiteral("2500"));
    ASSERT_TRUE(editor.Accept());
    EXPECT_EQ(table[1].name, QStringLiteral("40X"));
    EXPECT_DOUBLE_EQ(table[1].pixelsPerMetre, 2500);
}

TEST(DpiDialog, TakesOnlyWholeNumbersUpToTheHeadersLimit) {
    CDpiDlg dialog(96);
    int refusals = 0;
    dialog.showRefusal = [&](const QString&) { ++refusals; };
    // The limit is the largest 32-bit int. 4294967296 is 2 to the power of 32 and would become 0
    // if cut to 32 bits, so that row shows the value is checked before any narrowing.
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"300", true, 300},
                 {"0", true, 0},
                 {"2147483647", true, 2147483647},
                 {"2147483648", false, 0},
                 {"4294967296", false, 0},
                 {"-1", false, 0},
                 {"12.5", false, 0},
                 {"", false, 0}};
    for (const auto& c : cases) {
        dialog.valueBox()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.Accept(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(dialog.value(), c.value);
        }
    }
    EXPECT_EQ(refusals, 5);
}

namespace {

// A calibrate dialog over a 400-pixel line, 0.1 typed in millimetres.
void SetUpLine(CCalibrateDlg& dialog) {
    // Picks the row by the unit slot kept as its data, because rows and slots need not line up:
    // pixels, slot 0, is no calibration unit.
    dialog.unitBox()->setCurrentIndex(dialog.unitBox()->findData(3)); // millimetres
    ASSERT_GE(dialog.unitBox()->currentIndex(), 0);
    // Only x differs, so the distance is 410 - 10 = 400 pixels.
    dialog.SetEndPoints({10, 20}, {410, 20});
    dialog.lengthBox()->setText(QStringLiteral("0.1"));
}

} // namespace

TEST(CalibrateDialog, LineAndLengthGiveTheResolutionAndTheLabel) {
    FillBuiltInUnits(LengthUnits());
    CCalibrateDlg dialog(true);
    SetUpLine(dialog);
    EXPECT_EQ(dialog.distanceBox()->text(), QStringLiteral("400.000"));
    QString abbreviation;
    // 400 pixels for 0.1 mm, at 1000 mm to the metre, give 4,000,000 pixels per metre.
    EXPECT_DOUBLE_EQ(dialog.ComputeCalibration(&abbreviation, false), 4000000);
    EXPECT_EQ(abbreviation, LengthUnits()[3].abbreviation);
    EXPECT_EQ(dialog.LineLabel().toStdString(),
              QStringLiteral("400.000 %1, 0.100 %2")
                  .arg(lngx_string("ids_calibratedlgpixels"), LengthUnits()[3].abbreviation)
                  .toStdString());
    EXPECT_FALSE(dialog.okButton()->isEnabled()); // no name yet
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
    dialog.nameBox()->setEditText(QStringLiteral("40"));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    // A length of 0 says why, in the result box, and OK goes off.
    dialog.lengthBox()->setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.resultBox()->text().isEmpty());
}

TEST(CalibrateDialog, OkAddsTheNamedEntryAndCalibrates) {
    FillBuiltInUnits(LengthUnits());
    // This is the shared table, cleared at the end so that the entries do not reach later tests.
    Magnifications() = TableOf({"10X"});
    CCalibrateDlg dialog(true);
    QStringList shown;
    dialog.showError = [&](const QString& text) { shown << text; };
    std::vector<double> calibrated;
    int added = 0;
    QObject::connect(&dialog, &CCalibrateDlg::calibrate, [&](double r) { calibrated.push_back(r); });
    QObject::connect(&dialog, &CCalibrateDlg::magnificationAdded, [&] { ++added; });
    SetUpLine(dialog);
    // Refused before anything is calibrated: after both tries the counts below are one message and
    // one calibration.
    dialog.nameBox()->setEditText(QStringLiteral("10x")); // the list has it already
    EXPECT_FALSE(dialog.Accept());
    dialog.nameBox()->setEditText(QStringLiteral("40"));
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(shown.size(), 1);
    ASSERT_EQ(Magnifications().Count(), 2);
    EXPECT_EQ(Magnifications()[1].name, QStringLiteral("40X"));
    EXPECT_DOUBLE_EQ(Magnifications()[1].pixelsPerMetre, 4000000);
    EXPECT_EQ(Magnifications().currentIndex(), 1);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(calibrated.size(), 1u);
    EXPECT_DOUBLE_EQ(calibrated.front(), 4000000);
    Magnifications().Clear();
}

TEST(CalibrateDialog, AFullListIsSaidAndTheDialogStays) {
    FillBuiltInUnits(LengthUnits());
    // Each slot gets a distinct name, 0X up to 1023X, so the name typed below is no duplicate and
    // only the lack of room can stop it.
    for (int i = 0; i < kMagnificationSlots; ++i)
        Magnifications()[i] = {QString::number(i) + QLatin1Char('X'), 1, {}};
    CCalibrateDlg dialog(true);
    QStringList shown;
    dialog.showError = [&](const QString& text) { shown << text; };
    int calibrated = 0;
    QObject::connect(&dialog, &CCalibrateDlg::calibrate, [&](double) { ++calibrated; });
    SetUpLine(dialog);
    dialog.nameBox()->setEditText(QStringLiteral("new"));
    EXPECT_FALSE(dialog.Accept());
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(calibrated, 1); // the picture is still calibrated
    EXPECT_EQ(Magnifications()[kMagnificationSlots - 1].name, QStringLiteral("1023X"));
    Magnifications().Clear();
}

TEST(CalibrateDialog, StartsWithTheCurrentUnitElseTheOneChosenLast) {
    FillBuiltInUnits(LengthUnits());
    // The current unit is kept outside the dialog, so the old choice is put back at the end.
    const int current = CurrentLengthUnit();
    settings::Put(AppProfile(), settings::kCalibrateUnit, 5);
    SetCurrentLengthUnit(0); // pixels: no calibration unit
    // Slot 0 cannot be used for calibration, so the stored slot 5 is taken. Slot 4 below can be,
    // and it wins over the stored 5.
    EXPECT_EQ(ChosenUnitSlot(CCalibrateDlg(true).unitBox()), 5);
    SetCurrentLengthUnit(4);
    EXPECT_EQ(ChosenUnitSlot(CCalibrateDlg(true).unitBox()), 4);
    SetCurrentLengthUnit(current);
}
