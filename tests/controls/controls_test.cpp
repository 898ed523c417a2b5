// The shared dialog controls: numeric edit and spin, colour button, copying list, name and progress
// dialogs.

#include "controls/name_text.h"
#include "controls/number_text.h"
#include "controls/ui/color_button.h"
#include "controls/ui/name_dlg.h"
#include "controls/ui/num_edit.h"
#include "controls/ui/progress_dlg.h"
#include "controls/ui/small_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A lone sign has its own code because it may be the start of a number still being typed.
// Exponents count: 1e3 is 1000 and falls outside 0 to 10, while 1e0 is 1 and fits.
TEST(NumberText, CheckCodes) {
    const NumberRange range{0, 10};
    const struct {
        const char* text;
        NumberCheck code;
    } cases[] = {
        {"5", NumberCheck::InRange},        {" 5 ", NumberCheck::InRange},
        {"12abc", NumberCheck::NotANumber}, {"", NumberCheck::NotANumber},
        {"-", NumberCheck::SignOnly},       {"+", NumberCheck::SignOnly},
        {"105", NumberCheck::OutOfRange},   {"1e3", NumberCheck::OutOfRange},
        {"1e0", NumberCheck::InRange},      {"abc", NumberCheck::NotANumber},
        {"1 2", NumberCheck::NotANumber},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNumberText(QString::fromUtf8(c.text), range), c.code) << c.text;
    float value = 0;
    EXPECT_EQ(CheckNumberText(QStringLiteral("1e3"), {}, &value), NumberCheck::InRange);
    EXPECT_EQ(value, 1000.0f);
}

TEST(NumEdit, DecimalsGrowAndInvalidTextIsUndone) {
    CNumEdit edit;
    edit.SetRange(0, 10);
    std::vector<QString> errors;
    edit.setErrorHook([&](const QString& e) { errors.push_back(e); });
    // 0.25 needs two decimals and raises the count to 2, which then stays, so 3 is shown as 3.00.
    // A refused value leaves the text as it was.
    EXPECT_TRUE(edit.SetValue(0.25f));
    EXPECT_EQ(edit.decimals(), 2);
    EXPECT_TRUE(edit.SetValue(3));
    EXPECT_EQ(edit.text(), u"3.00");
    EXPECT_FALSE(edit.SetValue(11));
    EXPECT_EQ(edit.text(), u"3.00");

    // Typing that makes 105 out of 10 restores the previous value and selects it.
    edit.SetValue(1.5f);
    // This text becomes the value to return to, so the 5 that makes 105 brings back 10.00 and not
    // 1.50.
    edit.setText(QStringLiteral("10"));
    edit.setCursorPosition(2);
    edit.SetShowErrors(true);
    QTest::keyClick(&edit, Qt::Key_5);
    EXPECT_EQ(edit.text(), u"10.00");
    EXPECT_TRUE(edit.hasSelectedText());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], u"Given value is out of range.\n");

    // A lone minus stays while typing; letters never get in; an empty text brings the value back.
    edit.SetShowErrors(false);
    edit.SetRange(-10, 10);
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.text(), u"-");
    EXPECT_EQ(edit.GetValue(), -10.0f); // no number: the minimum
    edit.SetValue(2);
    edit.setCursorPosition(edit.text().size());
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(edit.text(), u"2.00");
    edit.setText(QStringLiteral("7"));
    edit.setCursorPosition(1);
    // Deleting the only digit leaves no text, and the edit goes back to 7 instead of falling to
    // the minimum as it did for the lone minus.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetValue(), 7.0f);
    QTest::keyClick(&edit, Qt::Key_Space);
    EXPECT_EQ(edit.GetValue(), 7.0f);
}

TEST(NumSpin, StepsClampToTheRange) {
    CNumEdit edit;
    CNumSpinCtrl spin;
    spin.SetBuddy(&edit);
    spin.SetRange(0, 2);
    spin.SetDelta(0.5f);
    EXPECT_EQ(spin.GetDelta(), 0.5f);
    spin.SetPos(1);
    EXPECT_EQ(edit.text(), u"1");
    edit.SetValue(1.0f);
    spin.Step(1);
    EXPECT_EQ(spin.GetPos(), 1.5f);
    EXPECT_EQ(edit.text(), u"1.5");
    // The first of these three steps goes from 1.5 to 2.0 and the other two change nothing. On the
    // way down four steps reach 0, and the remaining five stay there.
    spin.Step(1);
    spin.Step(1);
    spin.Step(1);
    EXPECT_EQ(spin.GetPos(), 2.0f); // the maximum stays
    for (int i = 0; i < 9; ++i)
        spin.Step(-1);
    EXPECT_EQ(spin.GetPos(), 0.0f);
}

TEST(ColorButton, SecondClickClosesEscapeReportsNothingAutomaticIsInvalid) {
    CColorButton button(QColor(Qt::red), 8);
    button.show();
    std::vector<QColor> chosen;
    QObject::connect(&button, &CColorButton::colorChosen, [&](const QColor& c) { chosen.push_back(c); });
    button.ShowPopup();
    ASSERT_NE(button.popup(), nullptr);
    button.ShowPopup(); // the second press closes it
    // No event loop runs here, so an object waiting for deferred deletion would stay alive; the
    // pending deletions are carried out by hand before popup() is expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(button.popup(), nullptr);

    button.ShowPopup();
    QTest::keyClick(button.popup(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(button.popup(), nullptr);
    EXPECT_TRUE(chosen.empty());

    button.ShowPopup();
    button.popup()->findChild<QPushButton*>(QStringLiteral("automatic"))->click();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_FALSE(chosen[0].isValid());
    EXPECT_EQ(button.GetColor(), QColor());

    // The click on the automatic entry closed the popup, so this call must open one again and not
    // count as the second press. Pending deletions are not run in between.
    button.ShowPopup();
    ASSERT_NE(button.popup(), nullptr);
    QToolButton* cell = button.popup()->findChild<QToolButton*>(QStringLiteral("#0000ff"));
    ASSERT_NE(cell, nullptr);
    cell->click();
    EXPECT_EQ(chosen.back(), QColor(Qt::blue));

    // Supplies the colour for the "other" entry with no user involved. The hook belongs to the
    // class and not to this button, so it is emptied at the end to keep it from later tests.
    CMFCColorPopupMenuEx::setOtherColourHook([](const QColor&) { return QColor(1, 2, 3); });
    button.ShowPopup();
    button.popup()->findChild<QPushButton*>(QStringLiteral("other"))->click();
    EXPECT_EQ(chosen.back(), QColor(1, 2, 3));
    CMFCColorPopupMenuEx::setOtherColourHook({});
}

TEST(ListCopy, CtrlCCopiesSelectedRowsOnly) {
    CListCtrlCy list;
    list.setColumnCount(3);
    for (int r = 0; r < 3; ++r)
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{
            QStringLiteral("a%1").arg(r), QStringLiteral("b%1").arg(r), QStringLiteral("c%1").arg(r)}));
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"untouched"); // nothing selected
    list.topLevelItem(0)->setSelected(true);
    list.topLevelItem(2)->setSelected(true);
    QTest::keyClick(&list, Qt::Key_C); // no Ctrl
    EXPECT_EQ(QApplication::clipboard()->text(), u"untouched");
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    // Tabs join the columns and CR LF joins the rows, with no line end after the last one. Row 1
    // lies between the selected rows and must be left out.
    EXPECT_EQ(QApplication::clipboard()->text(), u"a0\tb0\tc0\r\na2\tb2\tc2");
}

TEST(NameDialog, BlankNameKeepsOkOffAndLongNamesAreCut) {
    CNameDlg dialog(QStringLiteral("  "), 64);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.edit()->setText(QStringLiteral("  Layer 2 "));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.ValidateName();
    EXPECT_EQ(dialog.name(), u"Layer 2");
    dialog.edit()->setText(QString(70, u'x'));
    dialog.ValidateName();
    EXPECT_EQ(dialog.name().size(), 63);
    // The limit is one more than the length allowed, as with 64 and 63 above. Spaces go before the
    // cut: " abc " becomes "abc" and then "ab", while cutting first would leave just "a".
    EXPECT_EQ(ValidatedName(QStringLiteral(" abc "), 3), u"ab");
    EXPECT_EQ(RepeatPeriodMs(0), 400);
    EXPECT_EQ(RepeatPeriodMs(31), 29);
}

// A job that runs until cancelled or until it has reported a given number of steps.
class CountingJob final : public BackgroundJob {
public:
    explicit CountingJob(int steps) : steps_(steps) {}
    // Cancels before joining, or the join would last until every step has run. The thread uses
    // this object's members, so it must end before they go, and destroying a joinable std::thread
    // terminates the program.
    ~CountingJob() override {
        cancel_ = true;
        if (worker_.joinable())
            worker_.join();
    }
    bool Start(std::function<void(int)> report) override {
        // report is captured by copy, since the parameter is gone once Start returns. The
        // percentage is cut to a whole number: 5 steps report 20, 40, 60, 80 and 100, while a
        // million steps report 0 until the 10,000th.
        worker_ = std::thread([this, report] {
            for (int i = 1; i <= steps_ && !cancel_; ++i) {
                report(i * 100 / steps_);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Set before the last report, so WaitFor already sees a finished job when 101 arrives.
            // A cancelled run ends with 101 as well.
            done_ = true;
            report(101);
        });
        return true;
    }
    bool HasWorker() const override { return worker_.joinable(); }
    void RequestCancel() override {
        cancel_ = true;
        ++cancelRequests;
    }
    // Sleeps the full time unless the job was done on entry, then returns the state as it is after
    // the sleep.
    bool WaitFor(int ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(done_ ? 0 : ms));
        return done_;
    }
    std::atomic<int> cancelRequests{0};

private:
    int steps_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
};

TEST(ProgressDialog, ReportAbove100ClosesAndTwoQuickCancelsWaitOnce) {
    {
        auto job = std::make_shared<CountingJob>(5);
        CProgressDlg dialog(job);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected); // ends by itself after the job's 101
        EXPECT_EQ(dialog.bar()->value(), 100);
    }
    // A million steps of 5 ms would last over 80 minutes, so in practice only the cancel ends this
    // dialog.
    auto job = std::make_shared<CountingJob>(1'000'000);
    CProgressDlg dialog(job);
    // Scheduled before exec, which blocks while its event loop runs the timer. Both calls come in
    // one callback, so the second one follows a cancel already made and must neither wait nor ask
    // the job again.
    QTimer::singleShot(30, &dialog, [&] {
        dialog.reject();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(dialog.waits(), 1);
    EXPECT_EQ(job->cancelRequests.load(), 1);
}

} // namespace
