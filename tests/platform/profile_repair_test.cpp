// Mending a damaged settings file: every readable value survives, the damaged file is kept beside
// it, and a file the store wrote itself is never touched.

#include "platform/profile.h"
#include "platform/profile_repair.h"
#include "platform/settings_file_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The ASSERT here leaves only this helper, not the test that called it. The file closes when f
// goes out of scope, so the bytes are on hand for whatever opens the path next.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file. Comparing the result
// with non-empty bytes therefore also shows that the file exists.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One way to damage a line. The text in what becomes the test's name. The damage is a QByteArray
// because it may hold zero bytes; a plain literal would be cut at the first one, so those cases
// pass their length, such as 11 for the control bytes.
struct DamageCase {
    const char* what;
    QByteArray damage;
};

class ProfileDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ProfileDamage, KeepsEveryReadableValueAndTheDamagedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.conf"));
    // The damage sits between sound lines, so values are checked before it, after it in the same
    // section, and in a later section. The quoted value must keep its comma, and %20 in the header
    // must read back as a space.
    const QByteArray original = QByteArray("[Settings]\nSplashWnd=0\nLanguageName=\"de, at\"\n") +
                                GetParam().damage + "\nUIStyle=7\n[Recent%20File%20List]\nFile1=/tmp/a.tif\n";
    WriteBytes(path, original);
    {
        // Opening the file is enough to mend it: the test never calls Sync(). The block ends this
        // Profile's life before a second one opens the same path.
        Profile p(path);
        EXPECT_EQ(p.DamagedCopyPath(), path + QStringLiteral(".bad"));
        // The copy is compared with the bytes as first written, so it must be the file from before
        // the mending.
        EXPECT_EQ(ReadBytes(p.DamagedCopyPath()), original);
        EXPECT_EQ(p.GetInt("Settings", "SplashWnd", 1), 0);
        EXPECT_EQ(p.GetString("Settings", "LanguageName"), QStringLiteral("de, at"));
        EXPECT_EQ(p.GetInt("Settings", "UIStyle", 0), 7);
        EXPECT_EQ(p.GetString("Recent File List", "File1"), QStringLiteral("/tmp/a.tif"));
    }
    // Told once: the mended file opens as sound.
    Profile again(path);
    EXPECT_TRUE(again.DamagedCopyPath().isEmpty());
    EXPECT_EQ(again.GetInt("Settings", "UIStyle", 0), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProfileDamage,
    ::testing::Values(DamageCase{"unclosed quote", "Target=\"M31"},
                      DamageCase{"continued line", "Target=M31\\"},
                      DamageCase{"no equals sign", "garbage line"},
                      DamageCase{"control bytes", QByteArray("Target=a\0b\x01", 11)},
                      DamageCase{"not UTF8", "Target=\xff\xfe\xfd"}, DamageCase{"binary key", "\x80\x81=1"},
                      DamageCase{"random block", QByteArray("\x13\"\xe2\x9c\x94\x00=\"\\", 9)},
                      // A string list whose count claims about 900 million items.
                      DamageCase{"serialized object", "Placement=@Variant(\\0\\0\\0\\v7f\\0\\0\\0\\x18)"},
                      DamageCase{"serialized object in a list", "Files=a, \"@Variant(\\0\\0\\0\\v7f)\""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "unclosed
        // quote" becomes unclosed_quote. Two cases with the same text would clash.
        QString name = QString::fromLatin1(info.param.what);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

// Writes through QSettings itself the values that are hardest to escape: quotes, backslashes,
// separators, line breaks, text outside ASCII, all 256 byte values and an empty list item. Mending
// must take none of its escapes for damage.
TEST(ProfileRepair, AFileTheStoreWroteIsSound) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.conf"));
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += char(i);
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue("Recent File List/File1", QStringLiteral("/tmp/\"quoted\" \\ back;slash,comma = x"));
        s.setValue("Recent File List/File2", QStringLiteral("/tmp/ünïcödé ✓ 日本.tif\nsecond line\ttab"));
        s.setValue("Ruler/Grid", allBytes);
        s.setValue("Odd Key (1)/Sub=Key", 5);
        s.setValue("Settings/List", QStringList{"a", "b,c", ""});
        s.sync();
    }
    // Read before Profile opens the file, so the later comparison can show that opening it changed
    // no byte.
    const QByteArray written = ReadBytes(path);
    const IniRepair repair = RepairIniText(written);
    // On failure the message shows the mended text, where the wrongly changed line can be found.
    EXPECT_FALSE(repair.damaged()) << repair.text.toStdString();
    Profile p(path);
    EXPECT_TRUE(p.DamagedCopyPath().isEmpty());
    EXPECT_EQ(ReadBytes(path), written);
    QByteArray grid;
    ASSERT_TRUE(p.GetBinary("Ruler", "Grid", &grid));
    EXPECT_EQ(grid, allBytes);
}

// Once the unreadable header is dropped, b=2 must go as well, or it would end up in section A. The
// header "[C" only lacks its bracket, so it is mended and c=3 stays; it counts as dropped although
// its mended form is in the result.
TEST(ProfileRepair, UnreadableSectionLosesItsKeysNotTheOthers) {
    const IniRepair r = RepairIniText("[A]\na=1\n[\xff\xfe\nb=2\n[C\nc=3\n");
    EXPECT_EQ(r.droppedLines, 3); // the unreadable header, its key, and the mended header
    EXPECT_EQ(r.text, QByteArray("[A]\na=1\n[C]\nc=3\n"));
}

// A folder is not treated as a damaged file: no copy is reported and the folder stays where it is.
// The failure shows only in what Sync() returns.
TEST(ProfileRepair, AFolderAsTheSettingsPathReportsThatSavingFailed) {
    QTemporaryDir dir;
    Profile p(dir.path());
    EXPECT_TRUE(p.DamagedCopyPath().isEmpty());
    p.WriteInt("Settings", "UIStyle", 3);
    EXPECT_FALSE(p.Sync());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

} // namespace

// A settings folder on a read-only disk (ctest's test_platform.ReadOnlySettingsDisk mounts one;
// elsewhere a read-only file does, unless the super-user runs the test).
TEST(SettingsFileCheck, AFileThatCannotBeWrittenIsReadAndNoted) {
    QTemporaryDir dir;
    // When the variable is set, its folder must already hold kept.txt, because the test writes
    // nothing there. Otherwise the test makes the file itself and takes away the right to write
    // it.
    QString folder = qEnvironmentVariable("SCOPE_TEST_READ_ONLY_FOLDER");
    if (folder.isEmpty()) {
        folder = dir.path();
        WriteBytes(dir.filePath(QStringLiteral("kept.txt")), "[Settings]\nCtrlZoom=0\n");
        QFile::setPermissions(dir.filePath(QStringLiteral("kept.txt")), QFile::ReadOwner);
        // Permission bits do not stop the super-user, so the file made above would still be
        // writable and the expected problem would not arise.
        if (geteuid() == 0)
            GTEST_SKIP() << "the super-user writes read-only files";
    }
    const QString path = QDir(folder).filePath(QStringLiteral("kept.txt"));
    const QByteArray before = ReadBytes(path);
    EXPECT_EQ(CheckSettingsFile(path).problem, SettingsFileProblem::NotWritable);
    // Only the folder from the environment can refuse a new file. The temporary folder is itself
    // writable; just the one file in it is not.
    if (folder != dir.path()) {
        EXPECT_EQ(CheckSettingsFile(QDir(folder).filePath(QStringLiteral("new/scope.conf"))).problem,
                  SettingsFileProblem::NotWritable)
            << "nor can one be made there";
    }
    // Finding out whether the file can be written must not change what it holds.
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(SettingsFileCheck, SoundFoldersAndTooLargeFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.conf"));
    // A missing file in a usable folder is no problem.
    EXPECT_EQ(CheckSettingsFile(path).problem, SettingsFileProblem::None)
        << "missing: made at the first save";
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte more than 64 MiB, that is 67,108,865 bytes. Setting the size avoids writing that
    // much data from the test.
    ASSERT_TRUE(big.resize((qint64(64) << 20) + 1));
    big.close();
    const SettingsFileCheck check = CheckSettingsFile(path);
    EXPECT_EQ(check.problem, SettingsFileProblem::TooLarge);
    // The large file is moved aside, not cut or deleted: the old path is free afterwards and the
    // .bad file has the full size.
    EXPECT_EQ(check.keptAs, path + QStringLiteral(".bad"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(check.keptAs).size(), (qint64(64) << 20) + 1);
}
