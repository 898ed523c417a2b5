// The camera I/O sheet against the simulated camera's log of I/O commands and options: which pages
// show, the order Apply writes in, refused values that keep the sheet open, an empty edit that
// writes nothing, the counter reset, the UART commands and the sequencer steps with their presets.

#include "camera/camera_io_state.h"
#include "camera/sequencer_presets.h"
#include "camera/trigger_state.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/io_advanced_page.h"
#include "camera/ui/io_control_sheet.h"
#include "camera/ui/io_lines_page.h"
#include "camera/ui/sequence_options.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/camera_io_commands.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/lngx/lngx.h"
#include "support/camera_group_forwarders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// One IoControl write. The defaulted equality compares all three fields, so a single EXPECT_EQ on
// a vector of calls checks contents, count and order together.
struct Call {
    int line, command, value;
    friend bool operator==(const Call&, const Call&) = default;
};

// gtest finds this through the namespace of Call, so it has to stay beside the struct. Without it
// a failed comparison would print the raw bytes of the calls.
void PrintTo(const Call& c, std::ostream* os) {
    *os << "{" << c.line << ", " << c.command << ", " << c.value << "}";
}

// Logs on the way in and then forwards to the simulated camera, so the pages still read back real
// values and a refused call is in the log as well.
class LoggingCamera : public SimulatedCamera {
public:
    // The trigger group is swapped in the body because the members exist by then. The groups are
    // fetched, one entry is replaced by the logging forwarder, and the whole set is offered again,
    // which leaves the other groups as they were.
    explicit LoggingCamera(int lines) : SimulatedCamera(Model(lines), SimSceneKind::MicroscopeSlide) {
        CameraGroups groups = OfferedGroups();
        InterposeGroup(groups, &CameraGroups::trigger, loggingTrigger_);
        OfferGroups(groups);
    }
    // Static because it supplies the argument of the base constructor, at a time when no member of
    // this class has been constructed.
    static CameraModel Model(int lines) {
        CameraModel m = MicroscopeModel();
        m.flags |= CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal;
        m.ioLineCount = lines;
        return m;
    }
    int PutOption(int id, int value) override {
        options.push_back({id, value});
        return SimulatedCamera::PutOption(id, value);
    }
    std::vector<Call> writes;
    std::vector<std::pair<int, int>> options;

private:
    // Keeps a reference to the camera's log rather than a copy, so a test that clears writes
    // empties the same vector the next call is added to.
    struct LoggingTrigger : ForwardingTriggerControls {
        explicit LoggingTrigger(std::vector<Call>& writes) : writes(writes) {}
        int IoControl(int line, int command, int value, int* out) override {
            // Only even command numbers are logged. Odd ones still reach the camera but leave no
            // entry, so the expected lists need to name just the Set and Reset commands.
            if (command % 2 == 0)
                writes.push_back({line, command, value});
            return ForwardingTriggerControls::IoControl(line, command, value, out);
        }
        std::vector<Call>& writes;
    };
    LoggingTrigger loggingTrigger_{writes};
};

class IoSheetTest : public ::testing::Test {
protected:
    // The profile, the trigger state and the I/O state outlive a single test, so each test begins
    // by putting them at known values. A page index or a preset left from an earlier test would
    // otherwise change which tab opens or what the page lists.
    void SetUp() override {
        settings::Put(AppProfile(), settings::kIoControlPage, 0);
        settings::Put(AppProfile(), settings::kTriggerMix, false);
        settings::Put(AppProfile(), settings::kSequencerPresets, QByteArray());
        CurrentTriggerState() = TriggerState{};
        ResetCameraIoState();
        // Notices land in a vector instead of a message box, which would block the run. The
        // handler captures this fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        SetCameraNoticeHandlerForTesting(
            [this](QWidget*, QMessageBox::Icon, const QString& text) { notices.push_back(text); });
    }
    void TearDown() override {
        SetCameraNoticeHandlerForTesting({});
        CurrentCameraIoState() = CameraIoState{};
    }
    // Controls carry their numeric id as object name, and findChild also matches the widget type.
    // An unknown id or another type gives null, which the tests dereference directly, so id and
    // type must agree with the page.
    template <class T> static T* Control(QWidget* page, int id) {
        return page->findChild<T*>(QString::number(id));
    }
    std::vector<QString> notices;
};

// Lines bring one page and the sequencer another: four lines alone give 1, four lines with the
// sequencer 2, the sequencer alone 1.
TEST_F(IoSheetTest, PagesFollowTheLinesAndTheSequencer) {
    LoggingCamera withLines(4), noLines(0);
    EXPECT_EQ(CIoControlSheet(&withLines, false).pageCount(), 1);
    EXPECT_EQ(CIoControlSheet(&withLines, true).pageCount(), 2);
    EXPECT_EQ(CIoControlSheet(&noLines, true).pageCount(), 1);
    // With neither lines nor a sequencer no page is left, so there are no options to offer.
    EXPECT_FALSE(HasTriggerOptions(&noLines, false));
    // The stored page is clamped to the pages there are.
    settings::Put(AppProfile(), settings::kIoControlPage, 1);
    // The stored index 1 fits the two-page sheet and selects its second tab. The one-page sheet
    // below reads the same 1 and has to fall back to 0.
    EXPECT_EQ(CIoControlSheet(&withLines, true).tabs()->currentIndex(), 1);
    EXPECT_EQ(CIoControlSheet(&withLines, false).tabs()->currentIndex(), 0);
}

// Options... of a trigger camera: the sheet with the sequence options first where the camera has I/O
// pages, the sequence-options dialog alone where it has none; both apply the page at OK.
TEST_F(IoSheetTest, TriggerOptionsAlwaysOfferTheSequenceOptions) {
    LoggingCamera withLines(4), noLines(0);
    std::vector<QString> shown;
    std::vector<int> pages;
    const auto saved = TriggerOptionsRunner();
    // Stands in for running the dialog modally, which would wait for a user. It records the class
    // name and returns Rejected, as Cancel would, so the test looks only at how the dialog is
    // built.
    TriggerOptionsRunner() = [&](QDialog& dialog) {
        shown.push_back(QString::fromLatin1(dialog.metaObject()->className()));
        // Only the sheet adds to pages, so the plain dialog of the camera without lines leaves no
        // entry. That is why one number is expected below: 3, the sequence options in front of the
        // two I/O pages.
        if (auto* sheet = qobject_cast<CIoControlSheet*>(&dialog)) {
            pages.push_back(sheet->pageCount());
            EXPECT_EQ(sheet->tabs()->widget(0), sheet->sequencePage());
        }
        return int(QDialog::Rejected);
    };
    ShowTriggerOptions(&withLines, true, {0, false}, nullptr);
    ShowTriggerOptions(&noLines, false, {1, false}, nullptr);
    // The runner is shared by the process and the lambda refers to local vectors, so the saved one
    // goes back before they leave scope.
    TriggerOptionsRunner() = saved;
    EXPECT_EQ(shown, (std::vector<QString>{"CIoControlSheet", "CSequenceOptionsDlg"}));
    EXPECT_EQ(pages, std::vector<int>{3});
}

// The line choice 1615 has one entry for each of the three lines, and both source choices, 1616
// and 1617, must list three as well.
TEST_F(IoSheetTest, ThreeLinesOfferNoSecondGpioToChooseButTheSourcesDo) {
    LoggingCamera camera(3);
    CIoControlPage page(&camera, 3);
    EXPECT_EQ(Control<QComboBox>(&page, 1615)->count(), 3);
    EXPECT_EQ(Control<QComboBox>(&page, 1616)->count(), 3);
    EXPECT_EQ(Control<QComboBox>(&page, 1617)->count(), 3);
}

TEST_F(IoSheetTest, ApplyWritesAnInputLineInItsOrder) {
    LoggingCamera camera(4);
    CIoControlPage page(&camera, 4);
    // The line comes first because choosing it fills the other controls from the camera, as the
    // end of this test shows. Values entered earlier would be overwritten.
    Control<QComboBox>(&page, 1615)->setCurrentIndex(2); // GPIO0, both directions
    Control<QComboBox>(&page, 1608)->setCurrentIndex(0); // input
    Control<QComboBox>(&page, 1612)->setCurrentIndex(1);
    Control<QLineEdit>(&page, 1614)->setText(QStringLiteral("20000"));
    // The blanks around the number are deliberate: Apply must trim them and write 150.
    Control<QLineEdit>(&page, 1624)->setText(QStringLiteral(" 150 "));
    Control<QLineEdit>(&page, 1618)->setText(QStringLiteral("1023"));
    Control<QComboBox>(&page, 1617)->setCurrentIndex(1);
    Control<QComboBox>(&page, 1616)->setCurrentIndex(2);
    // Building the page and choosing entries may already have written something. Clearing here
    // leaves the log to Apply alone.
    camera.writes.clear();
    ASSERT_TRUE(page.Apply());
    const std::vector<Call> expected{
        {2, CameraIo::SetDirection, 0},       {2, CameraIo::SetActivation, 1},
        {2, CameraIo::SetDebouncer, 20000},   {0, CameraIo::SetTriggerDelay, 150},
        {0, CameraIo::SetCounterValue, 1023}, {2, CameraIo::SetPwmSource, 1},
        {2, CameraIo::SetCounterSource, 2}};
    EXPECT_EQ(camera.writes, expected);
    EXPECT_TRUE(notices.empty());
    // What was written reads back when the line is chosen again.
    CIoControlPage again(&camera, 4);
    // This page was built afresh on the same camera, so the 20000 and the activation can only have
    // come from the camera and not from leftover widget text.
    Control<QComboBox>(&again, 1615)->setCurrentIndex(2);
    EXPECT_EQ(Control<QLineEdit>(&again, 1614)->text(), QStringLiteral("20000"));
    EXPECT_EQ(Control<QComboBox>(&again, 1612)->currentIndex(), 1);
}

TEST_F(IoSheetTest, ApplyWritesAStrobeOutputAndAnEmptyEditWritesNothing) {
    LoggingCamera camera(4);
    CIoControlPage page(&camera, 4);
    Control<QComboBox>(&page, 1615)->setCurrentIndex(1); // the isolated output
    auto* mode = Control<QComboBox>(&page, 1619);
    mode->setCurrentIndex(2);
    // Qt emits activated for a user's choice but not for setCurrentIndex. The test sends it by
    // hand so that the page reacts as it would to a user, before the enabled states are checked.
    mode->activated(2);
    EXPECT_TRUE(Control<QLineEdit>(&page, 1613)->isEnabled()) << "strobe timing on for mode 2";
    EXPECT_FALSE(Control<QLineEdit>(&page, 1620)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(&page, 1614)->isEnabled()) << "no debouncer on an output";
    Control<QLineEdit>(&page, 1613)->setText(QStringLiteral("500"));
    // Two edits are emptied on purpose. In the list below SetStrobeDelayMode is followed directly
    // by SetPwmSource, with no SetCounterValue between them, and an empty text brings no notice
    // that stops Apply.
    Control<QLineEdit>(&page, 1622)->clear();
    Control<QLineEdit>(&page, 1618)->clear();
    Control<QComboBox>(&page, 1621)->setCurrentIndex(0);
    camera.writes.clear();
    ASSERT_TRUE(page.Apply());
    const std::vector<Call> expected{
        {1, CameraIo::SetInverter, 0},         {1, CameraIo::SetOutputMode, 2},
        {0, CameraIo::SetStrobeDuration, 500}, {0, CameraIo::SetStrobeDelayMode, 0},
        {1, CameraIo::SetPwmSource, 0},        {1, CameraIo::SetCounterSource, 0}};
    EXPECT_EQ(camera.writes, expected);
}

TEST_F(IoSheetTest, RefusedValuesStopApplyWithTheirMessage) {
    // Each text breaks one rule. 20001 is one above the 20000 accepted earlier, 0 is below the
    // counter's range, and "12a" is no number. "-1" gets the same message as "12a", not the range
    // message, so a minus sign already fails as input.
    struct Case {
        int edit;
        const char* text;
        const char* message;
    } cases[] = {
        {1614, "20001", "ids_outofrange"},
        {1614, "12a", "ids_inputv"},
        {1618, "0", "ids_outofrange"},
        {1624, "-1", "ids_inputv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new camera and sheet for each case, so a text refused in one round cannot stop Apply
        // early in the next.
        LoggingCamera camera(4);
        CIoControlSheet sheet(&camera, false);
        CIoControlPage* page = sheet.linesPage();
        Control<QLineEdit>(page, c.edit)->setText(QString::fromLatin1(c.text));
        camera.writes.clear();
        notices.clear();
        EXPECT_FALSE(sheet.Apply());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], lngx_string(c.message));
        // Writes that come before the refused value may have gone out, so the log need not be
        // empty. For 1624 the check is on SetCounterValue, the command after the trigger delay in
        // Apply's order: its absence shows that Apply stopped at the delay.
        for (const Call& call : camera.writes)
            EXPECT_NE(call.command, c.edit == 1614 ? CameraIo::SetDebouncer : CameraIo::SetCounterValue);
    }
}

TEST_F(IoSheetTest, ResetClearsTheCounterAtOnce) {
    LoggingCamera camera(4);
    CIoControlPage page(&camera, 4);
    camera.writes.clear();
    Control<QPushButton>(&page, 1623)->click();
    EXPECT_EQ(camera.writes, (std::vector<Call>{{0, CameraIo::ResetCounter, 0}}));
}

TEST_F(IoSheetTest, TheUartSwitchBaudRateAndPinsGoToTheCameraAndTheProfile) {
    LoggingCamera camera(2);
    CIoAdvancedPage page(&camera, CurrentCameraIoState());
    auto* enable = Control<QCheckBox>(&page, 1172);
    EXPECT_FALSE(Control<QPushButton>(&page, 1101)->isEnabled());
    // The baud rate is chosen while the UART is still off, so switching on has to send it. The log
    // is cleared next to show that the three writes come from the click.
    Control<QComboBox>(&page, 1143)->setCurrentIndex(4);
    camera.writes.clear();
    // click() acts like a user and emits clicked, which setChecked would not do.
    enable->click();
    EXPECT_EQ(camera.writes, (std::vector<Call>{{0, CameraIo::SetUartEnable, 1},
                                                {0, CameraIo::SetUartBaudRate, 4},
                                                {0, CameraIo::SetUartLineMode, 0}}));
    EXPECT_TRUE(Control<QPushButton>(&page, 1101)->isEnabled());
    EXPECT_TRUE(settings::Get(AppProfile(), settings::kUartEnable));
    EXPECT_EQ(settings::Get(AppProfile(), settings::kUartBaudRate), 4);
    // The simulated UART echoes: a word sent comes back.
    Control<QLineEdit>(&page, 1041)->setText(QStringLiteral("a1B"));
    Control<QPushButton>(&page, 1101)->click();
    Control<QPushButton>(&page, 1131)->click();
    EXPECT_EQ(Control<QLineEdit>(&page, 1050)->text(), QStringLiteral("0a1b"));
    // The first read took everything echoed, so this one finds nothing and the field shows a count
    // of zero in eight digits.
    Control<QPushButton>(&page, 1131)->click();
    EXPECT_EQ(Control<QLineEdit>(&page, 1050)->text(), QStringLiteral("00000000"))
        << "nothing left: the count";
    enable->click();
    // Index 3 follows the three writes of switching on, so sending and reading in between added no
    // logged command.
    EXPECT_EQ(camera.writes.at(3), (Call{0, CameraIo::SetUartEnable, 0}));
    // The switch and the rate were stored in the shared profile, so they are put back for the
    // tests that follow.
    settings::Put(AppProfile(), settings::kUartEnable, false);
    settings::Put(AppProfile(), settings::kUartBaudRate, 0);
}

TEST_F(IoSheetTest, SequencerStepsAreWrittenOnceAndTakeTheirExposure) {
    LoggingCamera camera(0);
    CIoAdvancedPage page(&camera, CurrentCameraIoState());
    Control<QCheckBox>(&page, 1066)->setChecked(true);
    auto* number = Control<QSpinBox>(&page, 1039);
    auto* rows = Control<QTableWidget>(&page, 1136);
    // The table has one row less than the number: 3 gives two rows. The row count is asserted
    // because item() returns null for a row that does not exist.
    number->setValue(3);
    ASSERT_EQ(rows->rowCount(), 2);
    rows->item(0, 1)->setText(QStringLiteral("5000"));
    rows->item(0, 2)->setText(QStringLiteral(" 200 "));
    rows->item(1, 1)->setText(QStringLiteral("40000"));
    rows->item(1, 2)->setText(QStringLiteral("300"));
    // The third row takes over 40000 and 300 from the second. Its first column shows 4, the row
    // index plus 2.
    number->setValue(4); // a new row copies the row above
    EXPECT_EQ(rows->item(2, 1)->text(), QStringLiteral("40000"));
    EXPECT_EQ(rows->item(2, 0)->text(), QStringLiteral("4"));
    ASSERT_TRUE(page.Apply());
    // The length 4 goes out before the steps, and three steps follow with offsets of row index
    // plus 1, so row 0 lands on offset 1 and offset 0 is not written. Each step sends its exposure
    // before its gain, and " 200 " is trimmed to 200.
    const std::vector<std::pair<int, int>> expected{{CameraOption::Sequencer, 1},
                                                    {CameraOption::SequencerLength, 4},
                                                    {CameraOption::SequencerStepExposure + 1, 5000},
                                                    {CameraOption::SequencerStepGain + 1, 200},
                                                    {CameraOption::SequencerStepExposure + 2, 40000},
                                                    {CameraOption::SequencerStepGain + 2, 300},
                                                    {CameraOption::SequencerStepExposure + 3, 40000},
                                                    {CameraOption::SequencerStepGain + 3, 300}};
    EXPECT_EQ(camera.options, expected);
    camera.options.clear();
    // Nothing was edited since the first Apply, so even the switch and the length stay unwritten.
    ASSERT_TRUE(page.Apply());
    EXPECT_TRUE(camera.options.empty()) << "unchanged steps are not written again";
    EXPECT_EQ(CurrentCameraIoState().steps.size(), 3u);
}

TEST_F(IoSheetTest, NumberOneWritesLengthOneAndNoSteps) {
    LoggingCamera camera(0);
    CIoAdvancedPage page(&camera, CurrentCameraIoState());
    Control<QCheckBox>(&page, 1066)->setChecked(true);
    // One less than 1 is no row at all, so the length is the last thing written.
    Control<QSpinBox>(&page, 1039)->setValue(1);
    ASSERT_TRUE(page.Apply());
    EXPECT_EQ(camera.options, (std::vector<std::pair<int, int>>{{CameraOption::Sequencer, 1},
                                                                {CameraOption::SequencerLength, 1}}));
}

TEST_F(IoSheetTest, RefusedStepsWriteNothingElse) {
    // Number 0 is refused for itself. With 2 there is one row, whose exposure is empty, whose gain
    // is no number, or whose gain is too large.
    struct Case {
        int number;
        const char* exposure;
        const char* gain;
        const char* message;
    } cases[] = {
        {0, "", "", "ids_integerinvalid"},
        {2, "", "100", "ids_exptimeempty"},
        {2, "5000", "12a", "ids_inputv"},
        {2, "5000", "99999", "ids_outofrange"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LoggingCamera camera(0);
        // The page is built from this shared state, so it is emptied for each case and no earlier
        // steps show up in the table.
        CurrentCameraIoState() = CameraIoState{};
        CIoAdvancedPage page(&camera, CurrentCameraIoState());
        Control<QCheckBox>(&page, 1066)->setChecked(true);
        Control<QSpinBox>(&page, 1039)->setValue(c.number);
        auto* rows = Control<QTableWidget>(&page, 1136);
        // Number 0 gives an empty table, whose item(0, 1) would be null.
        if (rows->rowCount() > 0) {
            rows->item(0, 1)->setText(QString::fromLatin1(c.exposure));
            rows->item(0, 2)->setText(QString::fromLatin1(c.gain));
        }
        notices.clear();
        EXPECT_FALSE(page.Apply());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], lngx_string(c.message));
        // The switch itself may have been written, but the length must not be: the rows are
        // checked before the first length or step goes to the camera.
        for (const auto& [id, value] : camera.options)
            EXPECT_NE(id, CameraOption::SequencerLength);
    }
}

TEST_F(IoSheetTest, APresetSavedAndLoadedShowsItsSteps) {
    LoggingCamera camera(0);
    CIoAdvancedPage page(&camera, CurrentCameraIoState());
    page.ShowSequencerSteps({{1000, 150}, {2000, 250}});
    EXPECT_EQ(Control<QSpinBox>(&page, 1039)->value(), 3);
    // The ampersand checks that a name comes back unchanged from the profile, and the second
    // preset that an empty list of steps can be stored.
    std::vector<SequencerPreset> stored{{QStringLiteral("Two & more"), {{1000, 150}, {2000, 250}}},
                                        {QStringLiteral("None"), {}}};
    StoreSequencerPresets(stored);
    // The page above was built before the presets were stored, so a new one is needed to show that
    // they are read from the profile.
    CIoAdvancedPage fresh(&camera, CurrentCameraIoState());
    ASSERT_EQ(fresh.presets(), stored);
    fresh.LoadPreset(0);
    EXPECT_EQ(Control<QTableWidget>(&fresh, 1136)->rowCount(), 2);
    EXPECT_EQ(Control<QTableWidget>(&fresh, 1136)->item(1, 1)->text(), QStringLiteral("2000"));
    // Two steps gave Number 3, one more than the steps. No steps give 0 and not 1, the number
    // Apply refuses in the test above.
    fresh.LoadPreset(1);
    EXPECT_EQ(Control<QSpinBox>(&fresh, 1039)->value(), 0) << "a preset without steps shows Number 0";
}

} // namespace
