/*
 * Drives the calibration dialog through its boxes without showing it. A test picks a unit or a
 * listed magnification, calls Accept and reads value() back in pixels per metre. The unit and
 * magnification tables are process-wide, so they are filled before the dialog is built, and the
 * magnification table is emptied again afterwards.
 */
#include "measure/model/ui/resolution_dialog.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/units.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Closes the error box a refused value opens.
void DismissNextBox() {
    // Call this before Accept: the message box blocks in its own event loop, and the zero timer
    // fires inside that loop, when the box is already a top-level widget.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->accept();
    });
}

} // namespace

TEST(ResolutionDialog, ValueInTheChosenUnitBecomesPixelsPerMetre) {
    FillBuiltInUnits(LengthUnits());
    CResDlg dialog(0);
    // Micrometres: 4 pixels per micrometre is 4,000,000 per metre.
    const int um = dialog.unitBox()->findData(4);
    ASSERT_GE(um, 0);
    dialog.unitBox()->setCurrentIndex(um);
    dialog.valueBox()->setText(QStringLiteral("4"));
    ASSERT_TRUE(dialog.Accept());
    EXPECT_DOUBLE_EQ(dialog.value(), 4000000);
    // 0 removes the calibration; text that is no number is refused.
    dialog.valueBox()->setText(QStringLiteral("0"));
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.value(), 0);
    dialog.valueBox()->setText(QStringLiteral("4x"));
    DismissNextBox();
    EXPECT_FALSE(dialog.Accept());
}

TEST(ResolutionDialog, ShowsTheCalibrationAndTakesAListedMagnification) {
    FillBuiltInUnits(LengthUnits());
    Magnifications().Clear();
    Magnifications()[0] = {QStringLiteral("40X"), 2500000, QStringLiteral("um")};
    CResDlg dialog(1000);
    dialog.unitBox()->setCurrentIndex(dialog.unitBox()->findData(3)); // millimetres
    // 1000 pixels per metre is 1 pixel per millimetre, shown with two decimals.
    EXPECT_EQ(dialog.valueBox()->text(), QStringLiteral("1.00"));
    ASSERT_EQ(dialog.magnificationBox()->count(), 2);
    dialog.magnificationBox()->setCurrentIndex(1);
    EXPECT_FALSE(dialog.valueBox()->isEnabled());
    ASSERT_TRUE(dialog.Accept());
    EXPECT_DOUBLE_EQ(dialog.value(), 2500000);
    Magnifications().Clear();
}
