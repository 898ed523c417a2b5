/*
 * Reads and writes settings through typed keys that carry their section, name and default, and for
 * numbers a range with a rule for values outside it. Some cases store raw text and check what
 * Get() and Find() make of it; others use Put() and look at the raw value in the Profile. For
 * numbers and flags Get() always has an answer, while Find() returns an empty optional when
 * nothing readable is stored.
 */
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace settings;

class SettingsKeysTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay declared after dir: its initialiser asks dir for the path, and it is destroyed
    // first, while the folder still exists.
    Profile profile{dir.filePath("p.conf")};

    // Stores the text as it is, bypassing the typed Put(), so a test can plant values such as
    // "junk" or "-4".
    void Store(const char* section, const char* name, const char* text) {
        profile.WriteString(QString::fromLatin1(section), QString::fromLatin1(name),
                            QString::fromLatin1(text));
    }
};

// The four keys share default 5 and range 2 to 9 and differ only in name and rule. With no rule
// named, a value goes to the nearer end: 1 gives 2 and 10 gives 9.
constexpr IntKey kClamped{"S", "Clamped", 5, 2, 9};
// A negative number counts as a huge unsigned one, so -4 gives 9, while 1 still gives 2.
constexpr IntKey kUnsigned{"S", "Unsigned", 5, 2, 9, OutOfRange::ClampUnsigned};
constexpr IntKey kFallsBack{"S", "FallsBack", 5, 2, 9, OutOfRange::UseDefault};
// Values below the range also go to the high end: 1 gives 9.
constexpr IntKey kToHigh{"S", "ToHigh", 5, 2, 9, OutOfRange::UseHigh};

TEST_F(SettingsKeysTest, StoredNumbersFollowTheirRangeRule) {
    struct Case {
        const IntKey& key;
        const char* stored;
        int expected;
    };
    // The last row covers the text itself: what is not a number gives the default, and spaces
    // around a number are ignored.
    const Case cases[] = {
        {kClamped, "1", 2},    {kClamped, "10", 9},   {kClamped, "-4", 2},   {kClamped, "7", 7},
        {kUnsigned, "1", 2},   {kUnsigned, "10", 9},  {kUnsigned, "-4", 9},  {kUnsigned, "7", 7},
        {kFallsBack, "1", 5},  {kFallsBack, "10", 5}, {kFallsBack, "-4", 5}, {kFallsBack, "7", 7},
        {kToHigh, "1", 9},     {kToHigh, "10", 9},    {kToHigh, "-4", 9},    {kToHigh, "7", 7},
        {kClamped, "junk", 5}, {kClamped, " 3 ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.name) + "=" + c.stored);
        Store(c.key.section, c.key.name, c.stored);
        EXPECT_EQ(Get(profile, c.key), c.expected);
    }
}

TEST_F(SettingsKeysTest, MissingValuesGiveTheDefaultAndFindTellsThemApart) {
    EXPECT_EQ(Get(profile, kClamped), 5);
    EXPECT_EQ(Get(profile, kClamped, 3), 3) << "a default decided at run time";
    // Unlike Profile::GetIntClamped(), which returns its default unclamped, Get() holds a default
    // passed by the caller to the key's range.
    EXPECT_EQ(Get(profile, kClamped, 42), 9) << "which the range keeps too";
    EXPECT_FALSE(Find(profile, kClamped).has_value());
    Store("S", "Clamped", "junk");
    // Text that is not a number counts as absent.
    EXPECT_FALSE(Find(profile, kClamped).has_value());
    Store("S", "FallsBack", "40");
    // A number out of range still counts as stored, so Find() returns a value, here the key's own
    // default. Get() below puts the caller's default in its place.
    EXPECT_EQ(Find(profile, kFallsBack), 5);
    EXPECT_EQ(Get(profile, kFallsBack, 3), 3) << "UseDefault falls back to the run-time default";
}

TEST_F(SettingsKeysTest, FlagsAreStoredAsOneAndZeroAndAnyOtherNumberIsTrue) {
    constexpr BoolKey kFlag{"S", "Flag", true};
    EXPECT_TRUE(Get(profile, kFlag));
    Put(profile, kFlag, false);
    EXPECT_EQ(profile.GetString("S", "Flag"), "0");
    EXPECT_FALSE(Get(profile, kFlag));
    Store("S", "Flag", "7");
    EXPECT_TRUE(Get(profile, kFlag));
}

TEST(SettingsFlagsTest, FlagsWrittenByHandAsWordsOrNumbersAreRead) {
    struct Case {
        const char* stored;
        // Empty when the text cannot be read as a flag.
        std::optional<bool> read;
    };
    const Case cases[] = {{"true", true},     {"false", false},      {"TRUE", true},
                          {" False ", false}, {"1", true},           {"0", false},
                          {"7", true},        {"yes", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.conf");
        // The text goes straight into the file, so it passes through the file's parser as a hand
        // edit would. It must be closed before the Profile opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Timestamp]\nTxt=") + c.stored + "\n");
        file.close();
        const Profile profile(path);
        EXPECT_EQ(Find(profile, kCaptureLogEnable), c.read) << c.stored;
        // Unreadable text falls back to the key's default here, and to the default passed to
        // GetBool() in the next check.
        EXPECT_EQ(Get(profile, kCaptureLogEnable), c.read.value_or(kCaptureLogEnable.def)) << c.stored;
        EXPECT_EQ(profile.GetBool("Timestamp", "Txt", false), c.read.value_or(false)) << c.stored;
    }
}

TEST_F(SettingsKeysTest, FamilyMembersReplaceTheMarkInTheName) {
    // A family is a key whose name has a gap; Of() fills it with a number or a text and gives an
    // ordinary key, here File3.
    Put(profile, Of(kRecentFile, 3), QStringLiteral("/a.tif"));
    EXPECT_EQ(profile.GetString("Recent File List", "File3"), "/a.tif");
    EXPECT_EQ(Get(profile, Of(kRecentFile, 3)), "/a.tif");
    Put(profile, Of(kPenColor, QStringLiteral("LINE_")), 0x123456);
    EXPECT_EQ(profile.GetInt("layerdll", "LINE_logpen.lopnColor", 0), 0x123456);
    // Nothing is stored yet, so this is the family's default.
    EXPECT_TRUE(Get(profile, Of(kFileFormatEnabled, QStringLiteral("tif"))));
    Put(profile, Of(kFileFormatEnabled, QStringLiteral("tif")), false);
    EXPECT_FALSE(Get(profile, Of(kFileFormatEnabled, QStringLiteral("tif"))));
    RemoveSection(profile, kRecentFilesSection);
    EXPECT_TRUE(Get(profile, Of(kRecentFile, 3)).isEmpty());
}

TEST_F(SettingsKeysTest, StringsAndBytes) {
    EXPECT_EQ(Get(profile, kLanguageName), "auto");
    EXPECT_EQ(Get(profile, kNamingExtension, QStringLiteral("png")), "png");
    QByteArray bytes("kept");
    EXPECT_FALSE(Get(profile, kGridLines, &bytes));
    EXPECT_EQ(bytes, "kept");
    // The explicit length keeps the comparison below to exactly two bytes.
    Put(profile, kGridLines, QByteArray("\x01\x02", 2));
    ASSERT_TRUE(Get(profile, kGridLines, &bytes));
    EXPECT_EQ(bytes, QByteArray("\x01\x02", 2));
    EXPECT_TRUE(Has(profile, kGridLines));
    Remove(profile, kGridLines);
    EXPECT_FALSE(Has(profile, kGridLines));
}

// Get() holds even a caller's default to the range, so a key whose own default lay outside would
// contradict itself. The list is kept by hand: a new IntKey is checked only once it is added here.
TEST(SettingsKeys, DefaultsLieInTheirRange) {
    for (const IntKey* key :
         {&kTftCompress, &kTftCompressRatio, &kFitsStretch, &kRecordSubfolder, &kAutoastroSubfolder,
          &kMaxRecentFiles, &kGridMode, &kExportFontZoom, &kMaxImageMegapixels})
        EXPECT_TRUE(key->def >= key->lo && key->def <= key->hi) << key->name;
}

} // namespace
