/*
 * Checks how values stored in a profile become the start-up settings. Each test writes keys into a
 * profile in a temporary folder, and most then read them into a fresh AppSettings through the
 * fixture's read(). Depending on the setting, a value out of range is either replaced by a default
 * or moved to the nearest limit. Defaults can also depend on the astronomy mode and on what the
 * camera SDK reports.
 */
#include "platform/app_settings.h"
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One stored text and the number it must turn into. The member pointer names the field to compare,
// so a single loop can check many different settings.
struct StoredCase {
    const char* section;
    const char* key;
    const char* stored;
    int expected;
    int AppSettings::*field;
    bool astronomy = false;
};

class AppSettingsTest : public ::testing::Test {
protected:
    // The folder must be declared before the profile, whose path is built from it during
    // construction.
    QTemporaryDir dir;
    Profile profile{dir.filePath("p.conf")};

    // Starts from a new AppSettings each time, so nothing from an earlier read can hide a value
    // that wasn't set.
    AppSettings read(bool astronomy, AutoExposureDefaults sdk = {}) {
        AppSettings s;
        ReadStartupSettings(profile, astronomy, 0, sdk, 0, s);
        return s;
    }
};

// Two rules show in the rows. AeThreshold falls back: 1 and 16 both give 5, while the limits 2 and
// 15 are kept. UIStyle is clamped: 42 gives 10 and -3 gives 0. LimitTime clamps as well, with
// 36001 becoming 36000, but a negative AutoastroInteval falls back to 3600.
TEST_F(AppSettingsTest, StoredValuesFollowTheirReadingRules) {
    const StoredCase cases[] = {
        {"Settings", "AeThreshold", "1", 5, &AppSettings::aeThreshold},
        {"Settings", "AeThreshold", "16", 5, &AppSettings::aeThreshold},
        {"Settings", "AeThreshold", "2", 2, &AppSettings::aeThreshold},
        {"Settings", "AeThreshold", "15", 15, &AppSettings::aeThreshold},
        {"Settings", "AeMaxExpTime", "9", 350, &AppSettings::aeMaxExpTime},
        {"Settings", "AeMaxExpTime", "5001", 350, &AppSettings::aeMaxExpTime},
        {"Settings", "AeMaxExpTime", "10", 10, &AppSettings::aeMaxExpTime},
        {"Settings", "AeMaxExpTime", "5000", 5000, &AppSettings::aeMaxExpTime},
        {"Settings", "EndPoint", "-1", 1, &AppSettings::endPoint},
        {"Settings", "EndPoint", "0", 0, &AppSettings::endPoint},
        {"Settings", "AutoExpoPolicy", "4", 1, &AppSettings::autoExpoPolicy},
        {"Settings", "AutoExpoPolicy", "3", 3, &AppSettings::autoExpoPolicy},
        {"Auto", "seqmode", "258", 2, &AppSettings::seqMode},
        {"Auto", "seqmode", "3", 2, &AppSettings::seqMode},
        {"Auto", "seqmode", "1", 1, &AppSettings::seqMode},
        {"Settings", "UIStyle", "42", 10, &AppSettings::uiStyle},
        {"Settings", "UIStyle", "-3", 0, &AppSettings::uiStyle},
        {"Settings", "MaxRecentFiles", "17", 16, &AppSettings::maxRecentFiles},
        {"Ruler", "GridStyle", "9", 3, &AppSettings::gridStyle},
        {"imgMouse", "hv", "-7", -1, &AppSettings::measuringCursorLines},
        {"Record", "LimitTime", "-5", 1, &AppSettings::recordLimitTime, true},
        {"Record", "LimitTime", "0", 1, &AppSettings::recordLimitTime, true},
        {"Record", "LimitTime", "36001", 36000, &AppSettings::recordLimitTime, true},
        {"Record", "LimitFrame", "2000000", 1000000, &AppSettings::recordLimitFrame, true},
        {"Record", "Subdir", "-1", 7, &AppSettings::recordSubdir, true},
        {"Autoastro", "AutoastroTimes", "0", 1, &AppSettings::autoastroTimes, true},
        {"Autoastro", "AutoastroTimes", "100000", 99999, &AppSettings::autoastroTimes, true},
        {"Autoastro", "AutoastroInteval", "-2", 3600, &AppSettings::autoastroInterval, true},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.stored);
        // Clears what earlier rows left in the section, so only this row's key is stored there.
        profile.RemoveSection(c.section);
        profile.WriteString(c.section, c.key, c.stored);
        EXPECT_EQ(read(c.astronomy).*(c.field), c.expected);
    }
}

// The defaults hold exposure time first, then gain. A stored gain of 5001 or 99 is out of range
// and gives way to the SDK's gain, or to 500 when the SDK reports 0; 5000 is still accepted. An
// absent key is treated the same way, and an SDK exposure time of 0 gives 350.
TEST_F(AppSettingsTest, AutoExposureGainFollowsTheSdkDefault) {
    profile.WriteInt("Settings", "AeMaxGain", 5001);
    EXPECT_EQ(read(false, {350, 0}).aeMaxGain, 500);
    profile.WriteInt("Settings", "AeMaxGain", 5000);
    EXPECT_EQ(read(false, {350, 0}).aeMaxGain, 5000);
    profile.WriteInt("Settings", "AeMaxGain", 99);
    EXPECT_EQ(read(false, {350, 300}).aeMaxGain, 300);
    profile.RemoveKey("Settings", "AeMaxGain");
    EXPECT_EQ(read(false, {12, 300}).aeMaxGain, 300);
    EXPECT_EQ(read(false, {12, 300}).aeMaxExpTime, 12);
    EXPECT_EQ(read(false, {0, 300}).aeMaxExpTime, 350);
}

TEST_F(AppSettingsTest, ModeChangesDefaults) {
    const AppSettings micro = read(false);
    EXPECT_EQ(micro.uiStyle, 0);
    EXPECT_FALSE(micro.rgbGain);
    // A stored 0 doesn't switch the gain off in astronomy mode: the read below still returns true.
    profile.WriteInt("Settings", "RGBGain", 0);
    const AppSettings astro = read(true);
    EXPECT_EQ(astro.uiStyle, 4);
    EXPECT_TRUE(astro.rgbGain);
    profile.WriteString("Settings", "Target", "");
    EXPECT_EQ(read(true).target, "NA");
    EXPECT_EQ(DefaultEndPointForCountry(45), 1);
    EXPECT_EQ(DefaultEndPointForCountry(244), 0);
}

// The nine forbidden characters are dropped, not replaced, so the letters close up; the spaces at
// both ends go too.
TEST_F(AppSettingsTest, RecordTitleLosesCharactersThatCannotStandInAFileName) {
    profile.WriteString("Record", "Title", " a<b>c:d/e\\f|g?h*i\"j ");
    EXPECT_EQ(read(true).recordTitle, "abcdefghij");
}

// The clamped value must agree in three places: the return value, the profile and the program-wide
// settings.
TEST_F(AppSettingsTest, UiStyleIsClampedAndStored) {
    EXPECT_EQ(StoreUiStyle(profile, 42), 10);
    EXPECT_EQ(profile.GetInt("Settings", "UIStyle", 0), 10);
    EXPECT_EQ(Settings().uiStyle, 10);
}

} // namespace
