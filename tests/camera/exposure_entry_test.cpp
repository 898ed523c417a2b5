/*
 * Checks how typed exposure times and gains are read, first at the parsing functions and then in
 * the dialogs built on them. The first three tests pass tables of text to the parsers and compare
 * the result code and number. The dialog tests type into an edit, call accept(), and then read the
 * dialog's own result() and the notices gathered by a shared fixture. Times are in microseconds
 * unless a test says whole milliseconds, while the text typed is in milliseconds or in separate
 * clock fields.
 */
#include "camera/exposure_entry.h"
#include "camera/exposure_scale.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/exposure_entry_dlg.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using R = EntryResult;

TEST(ExposureEntryTest, MillisecondsWithThreeDecimals) {
    struct Case {
        const char* text;
        R result;
        std::uint32_t us;
    };
    // With limits of 100 and 2000000 us, "0.1" is exactly the minimum and "2000" exactly the
    // maximum, so both ends are included. Digits past the third decimal are cut, not rounded:
    // "0.1009" gives 100. "-1" is -1000 us, which wraps to 0xFFFFFC18 in the unsigned result.
    const Case cases[] = {
        {"  1.5  ", R::Accepted, 1500}, {"1.5x", R::Invalid, 0},
        {"0.05", R::OutOfRange, 50},    {"", R::Empty, 0},
        {" \t ", R::Empty, 0},          {"-1", R::OutOfRange, 0xFFFFFC18u},
        {"2000", R::Accepted, 2000000}, {"2000.001", R::OutOfRange, 2000001},
        {"0.1", R::Accepted, 100},      {"0.1009", R::Accepted, 100},
        {"1e3", R::Accepted, 1000000},  {"1,5", R::Invalid, 0},
        {"1e30", R::OutOfRange, 0},
    };
    for (const Case& c : cases) {
        const ExposureEntry entry = ParseMilliseconds(QString::fromLatin1(c.text), 100, 2000000);
        EXPECT_EQ(entry.result, c.result) << c.text;
        // An out-of-range entry has its number compared only when the table holds a nonzero one;
        // the 0 beside "1e30" means the number is left unchecked.
        if (c.result == R::Accepted || (c.result == R::OutOfRange && c.us)) {
            EXPECT_EQ(entry.us, c.us) << c.text;
        }
    }
    // This form keeps three decimals and stays in milliseconds however long the time is.
    EXPECT_EQ(MillisecondsText(1500), "1.500");
    EXPECT_EQ(MillisecondsText(60000000), "60000.000");
}

TEST(ExposureEntryTest, MinutesSecondsMillisecondsMicroseconds) {
    struct Case {
        std::array<const char*, 4> fields; // minutes, seconds, milliseconds, microseconds
        R result;
        // Index into fields of the entry that could not be read, or -1 when each field could be
        // read, even if the total is then refused as out of range.
        int invalidField;
        std::uint32_t us;
    };
    const std::uint32_t lo = 1000, hi = 1800000000; // 1 ms .. 30 minutes
    // Fields are added up and an empty one counts as zero. "1.5", "2", "3", "4" is 90000000 +
    // 2000000 + 3000 + 4 = 92003004 us, and "0.5" ms with "500" us is 1000, exactly the lower
    // limit. Each field may exceed its usual share or carry a fraction, except the whole
    // microseconds; the limits apply to the sum.
    const Case cases[] = {
        {{"1", "30", "0", "0"}, R::Accepted, -1, 90000000},
        {{"1.5", "", "", ""}, R::Accepted, -1, 90000000},
        {{"1.5", "2", "3", "4"}, R::Accepted, -1, 92003004},
        {{"", "", "0.5", "500"}, R::Accepted, -1, 1000},
        {{"", "", "", "999"}, R::OutOfRange, -1, 0},
        {{"31", "", "", ""}, R::OutOfRange, -1, 0},
        {{"1", "2x", "", ""}, R::Invalid, 1, 0},
        {{"1y", "2x", "", ""}, R::Invalid, 0, 0},
        {{"", "", "5ms", ""}, R::Invalid, 2, 0},
        {{"1y", "", "", "1.5"}, R::Invalid, 3, 0}, // microseconds are whole and read first
        {{"-1", "", "", ""}, R::OutOfRange, -1, 0},
    };
    for (const Case& c : cases) {
        const std::array<QString, 4> fields = {
            QString::fromLatin1(c.fields[0]), QString::fromLatin1(c.fields[1]),
            QString::fromLatin1(c.fields[2]), QString::fromLatin1(c.fields[3])};
        const ClockEntry entry = ParseExposureClock(fields, lo, hi);
        EXPECT_EQ(entry.result, c.result) << c.fields[0] << "/" << c.fields[1];
        EXPECT_EQ(entry.invalidField, c.invalidField) << c.fields[0];
        if (c.result == R::Accepted) {
            EXPECT_EQ(entry.us, c.us) << c.fields[0];
        }
    }

    struct Split {
        std::uint32_t us;
        ExposureClockFields fields;
    };
    // Each part is what remains after the larger ones are taken out: 92003004 us is one minute,
    // then 32 s, 3 ms and 4 us.
    const Split splits[] = {{90000000, {1, 30, 0, 0}},
                            {92003004, {1, 32, 3, 4}},
                            {3600000000u + 61001001, {1, 1, 1, 1}}, // the hour is dropped
                            {999, {0, 0, 0, 999}}};
    for (const Split& s : splits) {
        const ExposureClockFields f = SplitExposureClock(s.us);
        EXPECT_EQ(f.minutes, s.fields.minutes) << s.us;
        EXPECT_EQ(f.seconds, s.fields.seconds) << s.us;
        EXPECT_EQ(f.milliseconds, s.fields.milliseconds) << s.us;
        EXPECT_EQ(f.microseconds, s.fields.microseconds) << s.us;
    }
    // 1800000000 us is 30 minutes. The next maximum is 62 minutes, and the limit is 2 because the
    // hour is left out, as in the split above.
    EXPECT_EQ(ClockMinutesLimit(1800000000), 30u);
    EXPECT_EQ(ClockMinutesLimit(3600000000u + 120000000), 2u) << "minutes within the maximum's hour";
}

TEST(ExposureEntryTest, WholeAndCompactMillisecondsAndGain) {
    // These numbers are whole milliseconds, not microseconds; 0 and 11 lie one step outside each
    // end of the range.
    EXPECT_EQ(CheckWholeMilliseconds(5, 1, 10).result, R::Accepted);
    EXPECT_EQ(CheckWholeMilliseconds(0, 1, 10).result, R::OutOfRange);
    EXPECT_EQ(CheckWholeMilliseconds(11, 1, 10).result, R::OutOfRange);

    // Trailing zeros go, and the decimal point with them when nothing follows it: 1230 gives
    // "1.23" and 2000 gives "2".
    const std::pair<std::uint32_t, const char*> compact[] = {
        {1500, "1.5"}, {2000, "2"}, {1, "0.001"}, {1230, "1.23"}, {0, "0"}, {1000001, "1000.001"}};
    for (const auto& [us, text] : compact)
        EXPECT_EQ(CompactMillisecondsText(us), QString::fromLatin1(text)) << us;

    struct Gain {
        const char* text;
        R result;
        std::uint16_t gain;
    };
    // A gain has no Empty result: blank text is refused as out of range. 5001 fits the 16-bit gain
    // and is measured against the limits, while 70000 does not fit and counts as invalid, as does
    // a minus sign.
    const Gain gains[] = {{" 250 ", R::Accepted, 250},   {"", R::OutOfRange, 0},   {"99", R::OutOfRange, 99},
                          {"5001", R::OutOfRange, 5001}, {"12a", R::Invalid, 0},   {"-5", R::Invalid, 0},
                          {"70000", R::Invalid, 0},      {"100", R::Accepted, 100}};
    for (const Gain& g : gains) {
        const GainEntry entry = ParseGain(QString::fromLatin1(g.text), 100, 5000);
        EXPECT_EQ(entry.result, g.result) << g.text;
        if (g.result == R::Accepted) {
            EXPECT_EQ(entry.gain, g.gain) << g.text;
        }
    }
}

// The dialogs: a refused entry keeps the dialog open and tells why; an accepted one closes it.
class EntryDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this fixture, so it may stay installed only while the fixture
        // lives; TearDown() replaces it.
        SetCameraNoticeHandlerForTesting([this](QWidget*, QMessageBox::Icon icon, const QString& text) {
            notices.push_back(text);
            icons.push_back(icon);
        });
    }
    void TearDown() override { SetCameraNoticeHandlerForTesting({}); }

    std::vector<QString> notices;
    // Grows with each notice and is not emptied when a test clears notices, so the indexes of the
    // two lists can differ; only back() of both belongs to the same notice.
    std::vector<QMessageBox::Icon> icons;
};

TEST_F(EntryDialogTest, MillisecondDialogRefusesAndAccepts) {
    CExposureTimeDlg dialog(100, 2000000, 1500);
    EXPECT_EQ(dialog.objectName(), "135");
    EXPECT_EQ(dialog.edit()->text(), "1.500");
    EXPECT_EQ(dialog.rangeLine()->text(), lngx_string("ids_range") + ": [0.100, 2000.000] ms");
    EXPECT_EQ(dialog.arrows()->value(), 1500);

    struct Step {
        const char* text;
        const char* notice; // null: accepted
    };
    const Step steps[] = {{"", "ids_exptimeempty"},
                          {"1.5x", "ids_exptimeinvalid"},
                          {"0.05", "ids_exptimeoutofrange"},
                          {"-1", "ids_exptimeoutofrange"}};
    for (const Step& s : steps) {
        // Emptied for each step, so that a count of one proves this refusal gave exactly one
        // notice.
        notices.clear();
        dialog.edit()->setText(QString::fromLatin1(s.text));
        dialog.accept();
        ASSERT_EQ(notices.size(), 1u) << s.text;
        EXPECT_EQ(dialog.result(), 1500u) << "a refused entry leaves the result";
        // The dialog's own result() returns the entered time and hides the base class one, so the
        // accepted or rejected state has to be asked for through QDialog.
        EXPECT_NE(dialog.QDialog::result(), QDialog::Accepted);
    }
    EXPECT_EQ(
        notices.back(),
        lngx_string("ids_exptimeoutofrange").arg(FormatExposureCompact(100), FormatExposureCompact(2000000)));
    EXPECT_EQ(icons.back(), QMessageBox::Information);

    // The arrows count in microseconds while the edit shows milliseconds, so 2500 appears as
    // "2.500".
    dialog.arrows()->setValue(2500);
    EXPECT_EQ(dialog.edit()->text(), "2.500") << "one arrow step is one microsecond";
    // The text typed last is what counts: the arrows stood at 2500, yet the dialog returns 1500.
    dialog.edit()->setText(QStringLiteral("  1.5  "));
    dialog.accept();
    EXPECT_EQ(dialog.result(), 1500u);
    EXPECT_EQ(dialog.QDialog::result(), QDialog::Accepted);
}

TEST_F(EntryDialogTest, OtherEntryDialogs) {
    CExposureTimeMinDlg clock(1000, 1800000000, 92003004);
    const char* shown[] = {"1", "32", "3", "4"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(clock.field(i)->text(), QString::fromLatin1(shown[i])) << i;
    // Replacing all four fields gives 60000000 + 30000000 us; a field left alone would add its old
    // part to the sum.
    clock.field(0)->setText(QStringLiteral("1"));
    clock.field(1)->setText(QStringLiteral("30"));
    clock.field(2)->setText(QStringLiteral("0"));
    clock.field(3)->setText(QStringLiteral("0"));
    clock.accept();
    EXPECT_EQ(clock.result(), 90000000u);
    EXPECT_TRUE(notices.empty());

    // The limits and the result are microseconds, but the range is shown in whole milliseconds and
    // the value in the compact form.
    CExposureTimeSamDlg sam(1000, 3000000, 1500);
    EXPECT_EQ(sam.edit()->text(), "1.5");
    EXPECT_EQ(sam.rangeLine()->text(), lngx_string("ids_range") + ": [1, 3000] ms");
    CExposureTimeSamDlg samWhole(1000, 3000000, 2000);
    EXPECT_EQ(samWhole.edit()->text(), "2");
    // 0.5 ms is 500 us, under the minimum of 1000, and gives the first notice of this test.
    sam.edit()->setText(QStringLiteral("0.5"));
    sam.accept();
    ASSERT_EQ(notices.size(), 1u);

    sam.edit()->setText(QStringLiteral("2.25"));
    sam.accept();
    EXPECT_EQ(sam.result(), 2250u);

    // This dialog works in whole milliseconds throughout: 40, the limits and the 120 returned
    // below are not microseconds.
    CExposureTimeFbsNxpDlg whole(1, 5000, 40);
    EXPECT_EQ(whole.rangeLine()->text(), lngx_string("ids_range") + ": [1, 5000] ms");
    whole.edit()->setText(QStringLiteral("6000"));
    whole.accept();
    // The list is not cleared between dialogs, so the second notice is the one for 6000. That also
    // shows that accepting 2.25 gave none.
    EXPECT_EQ(notices.size(), 2u);

    whole.edit()->setText(QStringLiteral("120"));
    whole.accept();
    EXPECT_EQ(whole.result(), 120u);

    CGainDlg gain(100, 5000, 300);
    EXPECT_EQ(gain.objectName(), "1694");
    EXPECT_EQ(gain.edit()->text(), "300");
    // The two refusals have different notices: text that is no number gives ids_inputv, and a
    // number outside 100 to 5000 gives ids_outofrange.
    gain.edit()->setText(QStringLiteral("12a"));
    gain.accept();
    EXPECT_EQ(notices.back(), lngx_string("ids_inputv"));
    gain.edit()->setText(QStringLiteral("99"));
    gain.accept();
    EXPECT_EQ(notices.back(), lngx_string("ids_outofrange"));
    gain.edit()->setText(QStringLiteral(" 250 "));
    gain.accept();
    EXPECT_EQ(gain.result(), 250u);
}

// The bridge chips' entries name the range a refused time left, as the user reads the sentence.
TEST_F(EntryDialogTest, BridgeChipEntriesNameTheRangeTheyRefuse) {
    // The expected sentences are English, so the language is loaded from the lang directory beside
    // the running test program. The path comes from the process itself and does not depend on the
    // working directory.
    lngx_init(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/lang"),
              QStringLiteral("en"));
    struct Case {
        bool sam;
        // Microseconds when sam is true, whole milliseconds otherwise; the sentence names
        // milliseconds in both cases, so 1000 and 1 both read "1ms". The largest 32-bit limit
        // checks that it is written as an unsigned number.
        std::uint32_t minimum, maximum;
        const char* typed;
        const char* said;
    };
    const Case cases[] = {
        {true, 1000, 3000000, "0.5", "The exposure time must lie between 1ms and 3000ms."},
        {false, 1, 5000, "6000", "The exposure time must lie between 1ms and 5000ms."},
        {false, 1, 0xFFFFFFFFu, "0", "The exposure time must lie between 1ms and 4294967295ms."},
    };
    for (const Case& c : cases) {
        notices.clear();
        std::unique_ptr<CRangeEntryDlg<std::uint32_t>> dialog;
        if (c.sam)
            dialog = std::make_unique<CExposureTimeSamDlg>(c.minimum, c.maximum, c.minimum);
        else
            dialog = std::make_unique<CExposureTimeFbsNxpDlg>(c.minimum, c.maximum, c.minimum);
        dialog->edit()->setText(QString::fromLatin1(c.typed));
        dialog->accept();
        ASSERT_EQ(notices.size(), 1u) << c.typed;
        EXPECT_EQ(notices[0], QString::fromLatin1(c.said));
    }
    lngx_init(QString(), QString());
}

} // namespace
