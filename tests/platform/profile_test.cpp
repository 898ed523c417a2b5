/*
 * Writes settings through a Profile on a temporary file and reads them back, either from the same
 * object or, after Sync(), from a second one that opens the file anew. The cases settle what comes
 * back for absent keys, names in another case, numbers out of range and raw bytes. Each test gets
 * its own folder, so no value passes from one to the next.
 */
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProfileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("p.conf")); }
};

TEST_F(ProfileTest, MissingKeysGiveDefaults) {
    Profile p(path());
    EXPECT_EQ(p.GetInt("Settings", "SplashWnd", 1), 1);
    EXPECT_EQ(p.GetString("Settings", "LanguageName", "auto"), "auto");
    EXPECT_TRUE(p.GetBool("Settings", "CtrlZoom", true));
    // Filled beforehand to show that a failed read leaves the caller's buffer as it was.
    QByteArray bytes("x");
    EXPECT_FALSE(p.GetBinary("Ruler", "Grid", &bytes));
    EXPECT_EQ(bytes, "x");
}

TEST_F(ProfileTest, NamesCompareWithoutCaseAndKeepFirstSpelling) {
    {
        Profile p(path());
        p.WriteInt("Settings", "UIStyle", 5);
        p.WriteInt("SETTINGS", "uistyle", 7); // same key
        p.WriteString("Recent File List", "File1", "/tmp/a.tif");
        ASSERT_TRUE(p.Sync());
    }
    Profile p(path());
    EXPECT_EQ(p.GetInt("settings", "UISTYLE", 0), 7);
    // The second write replaced the value but not the spelling, so one key remains under its first
    // name.
    EXPECT_EQ(p.Keys("Settings"), QStringList{"UIStyle"});
    EXPECT_EQ(p.Sections().size(), 2);
    EXPECT_EQ(p.GetString("recent file list", "file1"), "/tmp/a.tif");
}

TEST_F(ProfileTest, ClampsAndWrapsLikeRegistryNumbers) {
    Profile p(path());
    p.WriteInt("Settings", "UIStyle", 42);
    p.WriteString("Settings", "Neg", "-5");
    p.WriteString("Settings", "Big", "4294967295");
    p.WriteString("Settings", "Text", "abc");
    p.WriteString("Settings", "Octal", "010");
    EXPECT_EQ(p.GetIntClamped("Settings", "UIStyle", 4, 0, 10), 10);
    EXPECT_EQ(p.GetIntClamped("Settings", "Neg", 4, 0, 10), 0);
    // The default is returned as given, not clamped: 4 comes back although the range ends at 3.
    EXPECT_EQ(p.GetIntClamped("Settings", "Absent", 4, 0, 3), 4);
    // 4294967295 is 2^32 - 1; its 32 bits read as a signed number are -1.
    EXPECT_EQ(p.GetInt("Settings", "Big", 0), -1);
    EXPECT_EQ(p.GetInt("Settings", "Text", 9), 9);
    // A leading zero does not mean base eight, which would give 8.
    EXPECT_EQ(p.GetInt("Settings", "Octal", 0), 10);
}

TEST_F(ProfileTest, BinaryValuesRoundTrip) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    {
        Profile p(path());
        p.WriteBinary("Ruler", "Grid", bytes);
        ASSERT_TRUE(p.Sync());
    }
    Profile p(path());
    QByteArray back;
    ASSERT_TRUE(p.GetBinary("ruler", "grid", &back));
    EXPECT_EQ(back, bytes);
}

TEST_F(ProfileTest, RemoveKeyAndSection) {
    Profile p(path());
    p.WriteInt("A", "x", 1);
    p.WriteInt("A", "y", 2);
    p.WriteInt("B", "z", 3);
    // Removal ignores case too, and it shows at once in the same object without a Sync().
    p.RemoveKey("a", "X");
    EXPECT_FALSE(p.HasKey("A", "x"));
    EXPECT_TRUE(p.HasKey("A", "y"));
    p.RemoveSection("b");
    EXPECT_FALSE(p.HasKey("B", "z"));
}

} // namespace
