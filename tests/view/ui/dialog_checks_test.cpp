/*
 * Checks the range test for integers: both limits are inside the range and pass without a message,
 * while a value outside brings up a warning naming the limits.
 */
#include "view/ui/dialog_checks.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(DDV_MinMaxIntTranslated, InsideTheRangePassesSilentlyOutsideWarns) {
    lngx_load_text_for_testing(QStringLiteral("ids_intminmax = Please enter an integer between %1 and %2."));
    QWidget dialog;
    EXPECT_TRUE(DDV_MinMaxIntTranslated(&dialog, 5, 1, 5));
    EXPECT_TRUE(DDV_MinMaxIntTranslated(&dialog, 1, 1, 5));

    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int boxes = 0;
    const auto answer = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            shown = box->text();
            icon = box->icon();
            box->accept();
        }
    };
    // The warning blocks the call until it is closed, so the answer is queued first. The timer
    // fires in the box's own event loop, records text and icon, and accepts it; queued afterwards
    // it would never run.
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(DDV_MinMaxIntTranslated(&dialog, 6, 1, 5));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shown, QStringLiteral("Please enter an integer between 1 and 5."));
    EXPECT_EQ(icon, QMessageBox::Warning);
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(DDV_MinMaxIntTranslated(&dialog, -3, 0, 10));
    EXPECT_EQ(shown, QStringLiteral("Please enter an integer between 0 and 10."));
}

} // namespace
