// The automatic-naming family: the time-lapse dialog, the Quick Save and astronomy Capture pages and
// the sequence options share their checks (folder, numbers, prefix, in that order), their file types
// and their sample path; each stores its own keys and the capture naming.

#include "camera/time_lapse.h"
#include "camera/ui/auto_capture_page.h"
#include "camera/ui/auto_dlg.h"
#include "camera/ui/camera_option_pages.h"
#include "camera/ui/integer_entry.h"
#include "camera/ui/naming_controls.h"
#include "camera/ui/quick_save_page.h"
#include "camera/ui/record_pages.h"
#include "camera/ui/sequence_options.h"
#include "controls/ui/folder_edit.h"
#include "files/auto_names.h"
#include "files/naming_choices.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "support/app_bench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test starts from an empty profile and the same capture naming, because both outlive a
// single test and the pages under test write to them. Messages the pages would show are collected
// in order, newest last, so a refused apply can be recognised by its text.
class NamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppBench::ClearProfile();
        // The lambda holds this, so the hook is valid only while the fixture lives. TearDown has
        // to take it out again before the next test installs its own.
        COptionPage::SetMessageHookForTesting([this](const QString& text, QMessageBox::Icon) {
            messages.push_back(text);
            return false;
        });
        // Later expectations lean on these values: the sample paths end in .tif only because the
        // extension is reset here and the prefix is empty.
        TheCaptureNaming().extension = QStringLiteral("tif");
        TheCaptureNaming().prefix.clear();
        TheCaptureNaming().nameStyle = 4;
        TheCaptureNaming().subdirMode = 0;
    }
    void TearDown() override { COptionPage::SetMessageHookForTesting(nullptr); }
    // Gives an empty string when nothing was reported, so it can be called without looking at
    // messages first.
    QString Last() const { return messages.empty() ? QString() : messages.back(); }
    // Keeps the order of the box, so a position found in the returned list can be used as the
    // box's index.
    static QStringList Items(QComboBox* box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

    std::vector<QString> messages;
    // A folder that really exists and has an absolute path, removed together with the fixture.
    QTemporaryDir dir;
};

} // namespace

// Three faults are present from the start: a blank folder, a slot of 0 and a colon in the prefix.
// Each step mends only the fault reported last, so the next message shows which check comes after
// it.
TEST_F(NamingTest, TimeLapseChecksFolderThenNumbersThenPrefix) {
    CAutoDlg dialog(false);
    NamingControls& n = *dialog.naming();
    dialog.timeSlot()->setChecked(true);
    dialog.slot()->edit()->setText(QStringLiteral("0"));
    n.prefix()->setText(QStringLiteral("a:b"));
    // Spaces only, not an empty text: the first step expects this to count as no folder at all.
    n.folder()->setText(QStringLiteral("   "));
    struct Step {
        std::function<void()> mend;
        const char* expected;
    };
    // The steps build on each other and must stay in this order. The slot goes from 0 to 3601,
    // refused at both ends, then to 5, which leaves the prefix as the only fault.
    const Step steps[] = {
        {[] {}, "ids_emptydir"},
        {[&] { n.folder()->setText(QStringLiteral("relative/folder")); }, "ids_invaliddir"},
        {[&] { n.folder()->setText(dir.path()); }, "ids_outofrange"},
        {[&] { dialog.slot()->edit()->setText(QStringLiteral("3601")); }, "ids_outofrange"},
        {[&] { dialog.slot()->edit()->setText(QStringLiteral("5")); }, "ids_filenr"},
    };
    for (const Step& step : steps) {
        step.mend();
        // Two steps in a row expect ids_outofrange. Without clearing, the second could pass on the
        // message left by the first.
        messages.clear();
        dialog.accept();
        // Rejected is also the result of a dialog that was never closed, so this shows that
        // accept() stopped at the check.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(Last(), lngx_string(step.expected));
    }
    EXPECT_FALSE(settings::Has(AppProfile(), settings::kTimeLapseSlot))
        << "nothing stored before every check passed";
    EXPECT_EQ(n.sample()->text(), lngx_string("ids_filenr")) << "the sample names the bad prefix";
}

TEST_F(NamingTest, TimeLapseRefusesATotalOfOneHundredThousandAndStoresWhatItTook) {
    CAutoDlg dialog(false);
    dialog.naming()->folder()->setText(dir.path());
    dialog.naming()->prefix()->setText(QStringLiteral("cell"));
    dialog.timeSlot()->setChecked(true);
    // The largest interval taken; the test above sees 3601 refused.
    dialog.slot()->edit()->setText(QStringLiteral("3600"));
    dialog.useTotal()->setChecked(true);
    // The field cuts the six digits to five, leaving 10000, so 100000 cannot be entered and 99999
    // is the largest total. The refusal by range is therefore tried with 0 instead.
    dialog.total()->edit()->setText(QStringLiteral("100000"));
    EXPECT_EQ(dialog.total()->edit()->text(), u"10000") << "five digits at most";
    dialog.total()->edit()->setText(QStringLiteral("0"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Last(), lngx_string("ids_outofrange"));
    dialog.total()->edit()->setText(QStringLiteral("99999"));
    // Looks the entry up by its extension in the labels on show, so the test does not depend on
    // where png stands in the list.
    dialog.naming()->fileType()->setCurrentIndex(
        LabelIndexForExtension(Items(dialog.naming()->fileType()), "png"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const Profile& p = AppProfile();
    EXPECT_EQ(settings::Get(p, settings::kTimeLapseSlot), 3600);
    EXPECT_EQ(settings::Get(p, settings::kTimeLapseTotal), 99999);
    EXPECT_EQ(settings::Get(p, settings::kAutoFolder), dir.path());
    EXPECT_EQ(TheCaptureNaming().extension, u"png");
    EXPECT_EQ(TheCaptureNaming().prefix, u"cell");
    // The values handed to the caller must match those stored: same folder, interval in seconds,
    // and the total as the limit.
    EXPECT_EQ(dialog.chosen().folder, dir.path());
    EXPECT_EQ(dialog.chosen().intervalSeconds, 3600);
    EXPECT_EQ(dialog.chosen().limit, 99999);
}

TEST_F(NamingTest, FileTypesFollowTheCaptureFormatAndTheBmpSwitch) {
    // Set before the dialog is built, so that its list already carries the BMP entry at the end.
    settings::Put(AppProfile(), settings::kAutoKeepBmp, true);
    CAutoDlg rgb(false);
    const QStringList types = Items(rgb.naming()->fileType());
    ASSERT_GE(types.size(), 2);
    EXPECT_EQ(types.back(), u"bmp (BMP)");
    // A label reads "ext (NAME)", so the part before the first space is the extension.
    EXPECT_EQ(types.front().section(QLatin1Char(' '), 0, 0), u"tif");
    // The BMP switch is still on here, yet a raw capture offers dng alone.
    CAutoDlg raw(true);
    EXPECT_EQ(Items(raw.naming()->fileType()), QStringList{QStringLiteral("dng (DNG)")});
    EXPECT_EQ(SaveFormatLabels(true, true).back(), u"fit (FITS)");
    EXPECT_FALSE(SaveFormatLabels(true, true).contains(QStringLiteral("bmp (BMP)")));
}

// Name style 6 is the one tried with a chosen start number. 25 is padded to four digits and makes
// up the whole file name, hence "/0025.tif"; with style 1 the sequence check is disabled.
TEST_F(NamingTest, StyleSixStartingAt25ShowsNumber0025) {
    CAutoDlg dialog(false);
    dialog.naming()->folder()->setText(dir.path());
    dialog.naming()->nameStyle()->setCurrentIndex(6);
    EXPECT_TRUE(dialog.sequence()->isEnabled());
    dialog.sequence()->setChecked(true);
    dialog.sequenceStart()->edit()->setText(QStringLiteral("25"));
    EXPECT_TRUE(dialog.naming()->sample()->text().endsWith(u"/0025.tif"))
        << dialog.naming()->sample()->text().toStdString();
    dialog.naming()->nameStyle()->setCurrentIndex(1);
    EXPECT_FALSE(dialog.sequence()->isEnabled());

    CSequenceOptionsPage page(0, false);
    // Mode 2 saves to disk. The naming controls are disabled in modes 0 and 1, so it is chosen
    // before they are filled in.
    page.modeButton(2)->setChecked(true);
    page.naming()->folder()->setText(dir.path());
    page.naming()->nameStyle()->setCurrentIndex(6);
    page.sequence()->setChecked(true);
    page.sequenceStart()->edit()->setText(QStringLiteral("25"));
    EXPECT_TRUE(page.naming()->sample()->text().endsWith(u"/0025.tif"));
}

TEST_F(NamingTest, CapturePageChecksTheIntervalOnlyPerTimeSlot) {
    // Differs from the 0 typed below, so an overwritten interval would show.
    MutableAppSettings().autoastroInterval = 6;
    CAutoastroPage page(0);
    page.naming()->folder()->setText(dir.path());
    page.interval()->edit()->setText(QStringLiteral("0"));
    page.timeSlot()->setChecked(true);
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(Last(), lngx_string("ids_outofrange"));
    // The slot still reads 0, but with every frame captured it is neither checked nor stored, and
    // the page applies.
    page.everyFrame()->setChecked(true);
    EXPECT_TRUE(page.OnApply());
    EXPECT_EQ(Settings().autoastroInterval, 6) << "kept while every frame is captured";
    EXPECT_FALSE(settings::Has(AppProfile(), settings::kAutoastroInterval));
    EXPECT_TRUE(Settings().autoastroAll);

    // After a restart the capture settings are those applied.
    AppSettings restarted;
    // Fills a fresh struct from the profile, so the values compared come from what OnApply stored
    // and not from the live settings.
    ReadStartupSettings(AppProfile(), true, 0, AutoExposureDefaults{}, 0, restarted);
    EXPECT_TRUE(restarted.autoastroAll);
    EXPECT_EQ(restarted.autoastroUseTimes, page.useTotal()->isChecked());
}

// The raw case, as built with 1, differs by page: fit here, but dng in the time-lapse dialog and
// the sequence options.
TEST_F(NamingTest, RawCaptureOffersOnlyFitsOnTheCapturePage) {
    CAutoastroPage page(1);
    EXPECT_EQ(Items(page.naming()->fileType()), QStringList{QStringLiteral("fit (FITS)")});
}

TEST_F(NamingTest, SequenceOptionsRawForcesSaveToDisk) {
    // The stored mode shows frames, so the checked button 2 below can only come from the raw
    // capture.
    MutableAppSettings().seqMode = 0;
    CSequenceOptionsPage page(1, false);
    EXPECT_TRUE(page.modeButton(2)->isChecked());
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_FALSE(page.modeButton(mode)->isEnabled());
    EXPECT_EQ(Items(page.naming()->fileType()), QStringList{QStringLiteral("dng (DNG)")});
    page.naming()->folder()->setText(dir.path());
    EXPECT_TRUE(page.OnApply());
    // The forced mode saves to disk, so its folder is stored. The mode itself is not, or a raw
    // capture would replace the choice made for ordinary ones.
    EXPECT_EQ(settings::Get(AppProfile(), settings::kAutoFolder), dir.path()) << "saved although not chosen";
    EXPECT_EQ(settings::Get(AppProfile(), settings::kSequenceMode), 0) << "the mode stays the stored one";
}

TEST_F(NamingTest, SequenceModesShowingFramesStoreOnlyTheMode) {
    for (const int mode : {0, 1}) {
        // Cleared in each round, before the dialog is built, so that a key written for mode 0
        // cannot blur the checks for mode 1.
        AppBench::ClearProfile();
        CSequenceOptionsDlg dialog(0, false);
        CSequenceOptionsPage& page = *dialog.page();
        page.modeButton(mode)->setChecked(true);
        EXPECT_FALSE(page.naming()->folder()->isEnabled());
        // setText works on a disabled field too. A valid folder is put in so that the missing key
        // below shows it was ignored, not refused.
        page.naming()->folder()->setText(dir.path());
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(settings::Get(AppProfile(), settings::kSequenceMode), mode);
        EXPECT_EQ(Settings().seqMode, mode);
        EXPECT_FALSE(settings::Has(AppProfile(), settings::kAutoFolder));
        EXPECT_FALSE(settings::Has(AppProfile(), settings::kAutoSubfolder));
    }
}

TEST_F(NamingTest, QuickSavePageStoresFolderRenameAndNaming) {
    CQuickSavePage page;
    page.naming()->folder()->setText(dir.path());
    // A colon is refused here just as in the time-lapse dialog, and the refused apply can be
    // repeated once the prefix is mended.
    page.naming()->prefix()->setText(QStringLiteral("x:y"));
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(Last(), lngx_string("ids_filenr"));
    page.naming()->prefix()->setText(QStringLiteral("q"));
    page.naming()->subfolder()->setCurrentIndex(1);
    page.showRename()->setChecked(true);
    EXPECT_TRUE(page.modified());
    EXPECT_TRUE(page.OnApply());
    // The folder has a key of its own, while the subfolder choice goes under the shared automatic
    // one and into the capture naming.
    EXPECT_EQ(settings::Get(AppProfile(), settings::kQuickSaveFolder), dir.path());
    EXPECT_EQ(settings::Get(AppProfile(), settings::kAutoSubfolder), 1);
    EXPECT_TRUE(Settings().quickSaveShowRenameDlg);
    EXPECT_EQ(TheCaptureNaming().subdirMode, 1);
    EXPECT_EQ(TheCaptureNaming().prefix, u"q");
}

TEST_F(NamingTest, TheCameraWindowsTimeLapseAsksTheDialogInTheMicroscopeMode) {
    AppBench app;
    app.Start<CameraOptionPagesModule>();
    bool shown = false;
    // Must be queued before the call below, which blocks in the dialog's own event loop. The timer
    // fires inside that loop and closes the dialog; without it the test would never return.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CAutoDlg*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    EXPECT_FALSE(AskTimeLapseSettings(false).has_value()) << "cancelled in the dialog";
    EXPECT_TRUE(shown);
    app.StopAll();
    // No timer is waiting this time: the answer has to come without a dialog.
    EXPECT_TRUE(AskTimeLapseSettings(false).has_value()) << "the stored settings again without the module";
}

TEST_F(NamingTest, RecordPageOptionFollowsMp4AndLimitsAreCheckedOnlyWhenOn) {
    CRecordPage page;
    QComboBox* type = page.naming()->fileType();
    EXPECT_EQ(Items(type),
              (QStringList{QStringLiteral("SER"), QStringLiteral("AVI"), QStringLiteral("MP4")}));
    // Only index 2, MP4, enables the option button. The loop also leaves MP4 selected, which the
    // sample ending and the stored extension 2 below rely on.
    for (int i = 0; i < 3; ++i) {
        type->setCurrentIndex(i);
        EXPECT_EQ(page.optionButton()->isEnabled(), i == 2) << i;
    }
    EXPECT_TRUE(page.naming()->sample()->text().endsWith(u".mp4"));
    page.naming()->folder()->setText(dir.path());
    page.limitTime()->setChecked(false);
    // A bad number under a limit that is off, next to a bad one, 1000001, under a limit that is
    // on. Only the second may stop the apply.
    page.seconds()->edit()->setText(QStringLiteral("0"));
    page.limitFrames()->setChecked(true);
    page.frames()->edit()->setText(QStringLiteral("1000001"));
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(Last(), lngx_string("ids_outofrange"));
    page.frames()->edit()->setText(QStringLiteral("500"));
    EXPECT_TRUE(page.OnApply()) << "the time limit is off: its number is not checked";
    const Profile& p = AppProfile();
    EXPECT_EQ(settings::Get(p, settings::kRecordLimitFrames), 500);
    // The number of a limit that is off is not stored either.
    EXPECT_FALSE(settings::Has(p, settings::kRecordLimitSeconds));
    EXPECT_EQ(settings::Get(p, settings::kRecordExtension), 2);
    EXPECT_EQ(TheCaptureNaming().recordLimitFrame, 500);
    AppSettings restarted;
    ReadStartupSettings(p, true, 0, AutoExposureDefaults{}, 0, restarted);
    EXPECT_EQ(restarted.recordExt, 2);
    EXPECT_TRUE(restarted.recordUseLimitFrame);
    EXPECT_EQ(restarted.recordLimitFrame, 500);
}

TEST_F(NamingTest, QuickRecordEnableGovernsTheRenameCheck) {
    CQuickRecordPage page;
    page.enable()->setChecked(true);
    EXPECT_TRUE(page.showRename()->isEnabled());
    // Ticked while it can be, then disabled by the next line. Disabling keeps the tick, and
    // OnApply stores it, so the choice survives while quick recording is off.
    page.showRename()->setChecked(true);
    page.enable()->setChecked(false);
    EXPECT_FALSE(page.showRename()->isEnabled());
    EXPECT_TRUE(page.OnApply());
    EXPECT_FALSE(Settings().quickRecord);
    EXPECT_TRUE(settings::Get(AppProfile(), settings::kRecordShowRename));
    // Off has to be written as a value of its own, not left as a missing key.
    EXPECT_TRUE(settings::Has(AppProfile(), settings::kQuickRecord));
}
