// The Misc preferences page: Apply writes exactly the keys of the mode (read back by Python's own INI
// reader) and start-up reads them back; unchanged auto-exposure values are neither checked nor sent
// to the camera; the side bar is rebuilt once per change; the range of the gain stays within 16
// bits; and Cancel after edits leaves everything as it was.

#include "camera/misc_preferences.h"
#include "camera/ui/misc_page.h"
#include "controls/ui/options_tree.h"
#include "files/auto_names.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/app_bench.h"

#include "../files/outside_python.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Stands in for the application's side of Apply and only records what it is told. Calls that may
// come at most once per change are counted, the camera's values are kept in order of arrival, and
// cursor and recent stay at -1 until they are set.
struct RecordedEffects final : public MiscPreferenceEffects {
    void RebuildSideBar() override { ++rebuilds; }
    void RepaintRulers() override { ++repaints; }
    void TemperatureUnitChanged() override { ++unitChanges; }
    void SetMeasureCursor(int type) override { cursor = type; }
    void SetRecentFileCount(int count) override { recent = count; }
    void EdfSizeChanged() override { ++edfSizes; }
    void SetAutoExposureLimits(unsigned timeUs, int gain) override {
        limits.push_back({timeUs, unsigned(gain)});
    }
    void SetAutoExposureOption(int option, int value) override { options.push_back({option, value}); }
    int rebuilds = 0, repaints = 0, unitChanges = 0, cursor = -1, recent = -1, edfSizes = 0;
    std::vector<std::pair<unsigned, unsigned>> limits;
    std::vector<std::pair<int, int>> options;
};

// The two languages fix what a language index means in these tests: 0 is automatic, and the list
// counts from 1, so 2 is "de".
MiscContext Context(bool astronomy) {
    MiscContext context;
    context.astronomy = astronomy;
    context.splashFileExists = true;
    context.languages = {QStringLiteral("en"), QStringLiteral("de")};
    return context;
}

// A profile in a folder of its own, with the running values, capture names and effects that Apply
// changes beside it.
struct ApplyBench {
    explicit ApplyBench(bool astronomy) : context(Context(astronomy)) {}
    MiscPreferences Read() { return ReadMiscPreferences(profile, running, context, 0, 4); }
    void Apply(const MiscPreferences& before, const MiscPreferences& after) {
        ApplyMiscPreferences(before, after, context, profile, running, naming, effects);
    }

    // The order of these members matters: path is built from folder and profile from path, and on
    // destruction the profile goes before the folder that holds its file is removed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scope.conf"));
    Profile profile{path};
    AppSettings running;
    CaptureNaming naming;
    RecordedEffects effects;
    const MiscContext context;
};

// "Section/key" of every key the INI file holds, as Python's configparser reads it.
std::set<std::string> KeysReadByPython(const QString& iniPath, const QString& folder) {
    // An empty result stands for "no suitable Python", which the caller turns into a skipped test.
    // A script that was started but failed is a test failure instead.
    const std::string python = outside::PythonWith("configparser");
    if (python.empty())
        return {};
    // Two defaults of configparser would distort the comparison: it lowercases keys, which
    // optionxform = str prevents, and it expands percent signs in values, which interpolation=None
    // turns off. The script writes keys.txt by its bare name, so it has to run in the folder the
    // file is read from below.
    const std::string script = "import configparser, sys\n"
                               "p = configparser.ConfigParser(interpolation=None)\n"
                               "p.optionxform = str\n"
                               "p.read(sys.argv[1])\n"
                               "with open('keys.txt', 'w') as out:\n"
                               "    for s in p.sections():\n"
                               "        for k in p[s]:\n"
                               "            out.write(s + '/' + k + '=' + p[s][k] + '\\n')\n";
    EXPECT_TRUE(outside::RunPython(python, folder.toStdString(), script, "'" + iniPath.toStdString() + "'"));
    std::set<std::string> keys;
    std::ifstream in(folder.toStdString() + "/keys.txt");
    // Only the part before the first '=' is kept, so a value that itself contains '=' does no
    // harm.
    for (std::string line; std::getline(in, line);)
        keys.insert(line.substr(0, line.find('=')));
    return keys;
}

// Builds the expected set for one mode: the keys both modes write, then those that only microscope
// mode writes, then one key for each side bar group offered in that mode. A new preference that
// Apply stores must be added to the matching part, since the test compares whole sets and an extra
// key fails it as much as a lacking one.
std::set<std::string> ExpectedKeys(bool astronomy) {
    std::set<std::string> keys = {"Settings/SplashWnd",
                                  "Settings/ScreenSaver",
                                  "Settings/MaxRecentFiles",
                                  "Settings/ClearRecentFiles",
                                  "Settings/SaveCurrentDirectory",
                                  "Settings/DblclickFolders",
                                  "Settings/AutoFoldersPane",
                                  "Settings/StartupCameraPane",
                                  "Settings/AutoExpoPolicy",
                                  "Settings/CtrlZoom",
                                  "Settings/LanguageName",
                                  "Stitch/AutoCrop",
                                  "Stitch/DisableAutoExpo",
                                  "Stitch/Res",
                                  "Stitch/ScrollMode",
                                  "Timestamp/Txt"};
    if (!astronomy)
        for (const char* key :
             {"Settings/RemindSaveNotSft", "Settings/CSVUTF8", "Settings/RGBGain", "Settings/AutoMeasurePane",
              "Settings/External", "Auto/BMP", "EDF/DisableAutoExpo", "EDF/Res", "EDF/Method", "EDF/Size",
              "ExportOptions/ShowDlg", "imgMouse/hv"})
            keys.insert(key);
    // Groups with a negative id have no key of their own in the profile, so none is expected for
    // them.
    for (const SideBarGroupChoice& group : SideBarGroupChoices())
        if (group.id >= 0 && (astronomy ? group.astronomy : group.microscope))
            keys.insert("CameraSidebar/" + std::to_string(group.id));
    return keys;
}

} // namespace

TEST(MiscPreferences, ApplyWritesExactlyTheModesKeys) {
    for (const bool astronomy : {false, true}) {
        ApplyBench bench(astronomy);
        const MiscPreferences shown = bench.Read();
        // The same values go in as before and after: the keys are written even when nothing was
        // edited, while the side bar and the camera must hear nothing.
        bench.Apply(shown, shown);
        // Python reads the file on disk, so the profile has to be written out first.
        ASSERT_TRUE(bench.profile.Sync());
        const std::set<std::string> keys = KeysReadByPython(bench.path, bench.folder.path());
        // The skip leaves the whole test, so without Python the second mode is not tried either.
        if (keys.empty())
            GTEST_SKIP() << "no Python with configparser";
        EXPECT_EQ(keys, ExpectedKeys(astronomy)) << (astronomy ? "astronomy" : "microscope");
        EXPECT_EQ(bench.effects.rebuilds, 0) << "no group changed";
        EXPECT_TRUE(bench.effects.limits.empty());
        EXPECT_TRUE(bench.effects.options.empty());
    }
}

TEST(MiscPreferences, AppliedValuesSurviveARestart) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scope.conf"));
    AppSettings running;
    CaptureNaming naming;
    RecordedEffects effects;
    const MiscContext context = Context(false);
    {
        // The inner block ends this profile before the file is opened again, so the values checked
        // below come from the disk and not from an object still in memory.
        Profile profile(path);
        const MiscPreferences before = ReadMiscPreferences(profile, running, context, 0, 4);
        // Starting from a copy of the values read keeps the edits below the only differences that
        // Apply can find.
        MiscPreferences after = before;
        after.aeMaxTimeMs = 700;
        after.aeMaxGain = 900;
        after.aeThreshold = 9;
        after.aePolicy = 3;
        after.ctrlZoom = false;
        after.centigrade = false;
        after.dblclickFolders = 0;
        after.crosshair = 5;
        after.external = QStringLiteral("/usr/bin/env");
        after.maxRecentFiles = 6;
        after.uiStyle = 7;
        after.language = 2;
        // An empty result means the values are accepted; otherwise it holds the error with the
        // allowed maximum.
        ASSERT_FALSE(CheckMiscPreferences(before, after, context));
        ApplyMiscPreferences(before, after, context, profile, running, naming, effects);
        ASSERT_TRUE(profile.Sync());
    }
    Profile reopened(path);
    AppSettings restarted;
    // Start-up uses a reader of its own, not ReadMiscPreferences, so this also proves that both
    // agree on keys and units. It fills a fresh AppSettings, which cannot have got the values from
    // the running one.
    ReadStartupSettings(reopened, false, 0, AutoExposureDefaults{}, 0, restarted);
    EXPECT_EQ(restarted.aeMaxExpTime, 700);
    EXPECT_EQ(restarted.aeMaxGain, 900);
    EXPECT_EQ(restarted.aeThreshold, 9);
    EXPECT_EQ(restarted.autoExpoPolicy, 3);
    EXPECT_FALSE(restarted.ctrlZoom);
    EXPECT_FALSE(restarted.centigrade);
    EXPECT_EQ(restarted.dblclickFolders, 0);
    EXPECT_EQ(restarted.measuringCursorLines, 5);
    EXPECT_EQ(restarted.externalProgram, u"/usr/bin/env");
    EXPECT_EQ(restarted.maxRecentFiles, 6);
    EXPECT_EQ(restarted.uiStyle, 7);
    EXPECT_EQ(restarted.languageName, u"de");
    // The running values already hold them; the camera was told once of each change.
    EXPECT_EQ(running.aeMaxExpTime, 700);
    // Time and gain travel in one call even though both changed, and the time is converted from
    // milliseconds to microseconds: 700 becomes 700000.
    EXPECT_EQ(effects.limits, (std::vector<std::pair<unsigned, unsigned>>{{700000u, 900u}}));
    // The order is part of the check: the policy is sent before the threshold.
    EXPECT_EQ(effects.options, (std::vector<std::pair<int, int>>{{kAutoExposurePolicyOption, 3},
                                                                 {kAutoExposureThresholdOption, 9}}));
    EXPECT_EQ(effects.unitChanges, 1);
    EXPECT_EQ(effects.recent, 6);
}

// Stored values that are already out of range must not keep the user from applying some other
// preference. Only a value that differs from the one before is checked.
TEST(MiscPreferences, UnchangedAutoExposureValuesAreNeitherCheckedNorSent) {
    const MiscContext context = Context(false);
    MiscPreferences stored;
    stored.aeMaxTimeMs = 9000; // out of range, but as it was
    stored.aeThreshold = 40;
    EXPECT_FALSE(CheckMiscPreferences(stored, stored, context));
    MiscPreferences changed = stored;
    // 6000 is nearer to the range than the stored 9000 but still above 5000, and being a change it
    // is now refused. The threshold stays at 40 in both sets, so it raises no error of its own.
    changed.aeMaxTimeMs = 6000;
    ASSERT_TRUE(CheckMiscPreferences(stored, changed, context));
    EXPECT_EQ(CheckMiscPreferences(stored, changed, context)->maximum, 5000u);
}

TEST(MiscPreferences, MaximumGainIsTenTimesTheDefaultAndFitsSixteenBits) {
    struct Case {
        int defaultGain, value;
        bool refused;
        unsigned maximum;
    };
    // Ten times 500 allows 5000 and refuses 5001, and 99 falls below the minimum. Ten times 10000
    // would be 100000 and is capped at 65535. A default of 0 must not give a maximum of 0, so 5000
    // is still accepted there; the maximum column counts only for refused rows.
    const Case cases[] = {{500, 5000, false, 5000},     {500, 5001, true, 5000},     {500, 99, true, 5000},
                          {10000, 65535, false, 65535}, {10000, 65536, true, 65535}, {0, 5000, false, 5000}};
    for (const Case& c : cases) {
        MiscContext context = Context(false);
        context.defaultAeGain = c.defaultGain;
        // Both sets start from the same defaults and differ in the gain alone, so a refusal can
        // only be about the gain.
        MiscPreferences before, after;
        after.aeMaxGain = c.value;
        const auto error = CheckMiscPreferences(before, after, context);
        EXPECT_EQ(error.has_value(), c.refused) << c.defaultGain << " " << c.value;
        if (error) {
            EXPECT_EQ(error->maximum, c.maximum);
        }
    }
}

TEST(MiscPreferences, OneSideBarChangeRebuildsOnce) {
    ApplyBench bench(true);
    const MiscPreferences before = bench.Read();
    MiscPreferences after = before;
    // The index into sideBarGroups is the group's id, the same number that names its key in the
    // profile.
    after.sideBarGroups[16] = false;
    bench.Apply(before, after);
    EXPECT_EQ(bench.effects.rebuilds, 1);
    EXPECT_EQ(settings::Get(bench.profile, settings::Of(settings::kSideBarGroupListed, 16)), 0);
    // With the edited values as both before and after there is no difference left, so the count
    // must stay at 1.
    bench.Apply(after, after);
    EXPECT_EQ(bench.effects.rebuilds, 1) << "nothing changed the second time";
}

TEST(MiscPreferences, BmpOffTurnsABmpQuickSaveTypeIntoTiff) {
    // The png round shows that only a quick-save type of bmp is replaced and other types are left
    // alone.
    for (const char* extension : {"bmp", "png"}) {
        ApplyBench bench(false);
        // The stored value is set to true first, so that turning it off below is a real change.
        settings::Put(bench.profile, settings::kAutoKeepBmp, true);
        bench.naming.extension = QString::fromLatin1(extension);
        const MiscPreferences before = bench.Read();
        MiscPreferences after = before;
        after.keepBmp = false;
        bench.Apply(before, after);
        EXPECT_EQ(bench.naming.extension,
                  QString::fromLatin1(extension == std::string("bmp") ? "tif" : "png"));
        EXPECT_FALSE(settings::Get(bench.profile, settings::kAutoKeepBmp));
    }
}

TEST(MiscPreferences, AnUnknownLanguageShowsAutomaticAndStoresAuto) {
    ApplyBench bench(false);
    settings::Put(bench.profile, settings::kLanguageName, QStringLiteral("xx"));
    const MiscPreferences shown = bench.Read();
    EXPECT_EQ(shown.language, 0);
    // Applying without an edit replaces the unknown "xx" in the profile, because the language is
    // written from the index shown, and 0 is stored as "auto".
    bench.Apply(shown, shown);
    EXPECT_EQ(settings::Get(bench.profile, settings::kLanguageName), u"auto");
}

TEST(MiscPreferences, SavingWithoutRestoringTheFolderEmptiesTheRememberedOne) {
    ApplyBench bench(false);
    // A remembered folder has to exist beforehand, or its being empty afterwards would prove
    // nothing.
    settings::Put(bench.profile, settings::kRememberedDirectory, QStringLiteral("/data"));
    const MiscPreferences before = bench.Read();
    MiscPreferences after = before;
    after.saveCurrentDirectory = false;
    bench.Apply(before, after);
    EXPECT_EQ(settings::Get(bench.profile, settings::kSaveCurrentDirectory), 0);
    EXPECT_EQ(settings::Get(bench.profile, settings::kRememberedDirectory), QString());
}

TEST(MiscPage, CancelAfterEditsLeavesProfileAndRunningValues) {
    AppBench::ClearProfile();
    // This is a copy, not a reference, so it keeps the old values for the comparison after the
    // page is gone.
    const AppSettings runningBefore = Settings();
    auto effects = std::make_unique<RecordedEffects>();
    RecordedEffects* seen = effects.get();
    const MiscContext context = Context(false);
    const MiscPreferences shown = ReadMiscPreferences(AppProfile(), Settings(), context, 0, 4);
    {
        CMiscPage page(context, shown, std::move(effects));
        CTreeOptionsCtrl& tree = *page.tree();
        tree.SetCheckState(page.Item("ids_miscscreensaver"), false);
        tree.SetValueText(page.Item("ids_aeexpmax"), QStringLiteral("1234"));
        // The first choice under this entry is the one that turns ctrlZoom off.
        tree.SelectRadioItem(page.Item("ids_zoom")->child(0));
        // OnKillActive moves the edits from the tree into ShownValues, and the two checks after it
        // show that they arrived. Without this step the test could pass merely because the edits
        // were never taken.
        EXPECT_TRUE(page.OnKillActive()) << "leaving the page only takes the edits";
        EXPECT_EQ(page.ShownValues().aeMaxTimeMs, 1234);
        EXPECT_FALSE(page.ShownValues().ctrlZoom);
    } // the sheet was cancelled: the page goes without applying
    // The profile was cleared at the start, so having no section at all shows that neither opening
    // the page nor leaving it wrote anything.
    EXPECT_TRUE(AppProfile().Sections().isEmpty());
    EXPECT_EQ(Settings().aeMaxExpTime, runningBefore.aeMaxExpTime);
    EXPECT_EQ(Settings().ctrlZoom, runningBefore.ctrlZoom);
    EXPECT_TRUE(seen->limits.empty());
}

TEST(MiscPage, AChangedValueOutsideItsRangeKeepsThePage) {
    AppBench::ClearProfile();
    std::vector<QString> messages;
    // The hook receives the message that would otherwise be shown to the user. It refers to the
    // local vector above, so it has to be removed before the test returns.
    COptionPage::SetMessageHookForTesting([&](const QString& text, QMessageBox::Icon) {
        messages.push_back(text);
        return false;
    });
    const MiscContext context = Context(true);
    CMiscPage page(context, ReadMiscPreferences(AppProfile(), Settings(), context, 0, 4),
                   std::make_unique<RecordedEffects>());
    EXPECT_EQ(page.Item("ids_exe"), nullptr) << "no external program in astronomy mode";
    EXPECT_EQ(page.Item("ids_whitebalance"), nullptr);
    // Text that is not a number is treated like a value outside the range: the message has to name
    // the limits 2 and 15.
    page.tree()->SetValueText(page.Item("ids_threshold"), QStringLiteral("sixteen"));
    EXPECT_FALSE(page.OnApply());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(u"2") && messages[0].contains(u"15")) << messages[0].toStdString();
    // The refused entry becomes the current one, which leads the user to what has to be corrected.
    EXPECT_EQ(page.tree()->currentItem(), page.Item("ids_threshold"));
    // The refusal comes before anything is stored, so the threshold has no key in the cleared
    // profile.
    EXPECT_FALSE(settings::Has(AppProfile(), settings::kAutoExposureThreshold));
    COptionPage::SetMessageHookForTesting(nullptr);
}
