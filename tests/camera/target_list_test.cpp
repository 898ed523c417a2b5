// The astronomy target file and list: the layout against files written from the published layout,
// damaged and lying files, the default names, applying edited lists, and names made fit for paths.

#include "camera/target_file.h"
#include "camera/target_list.h"
#include "camera/ui/astronomy_targets.h"
#include "config/app_identity.h"
#include "config/display_helpers.h"
#include "config/md5.h"
#include "files/auto_names.h"
#include "measure/model/user_files.h"
#include "platform/paths.h"
#include "support/test_support.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::DataDir;
using testsupport::ReadFileBytes;

// Path of a file in the test data's camera folder, as the QString the reader takes.
QString Fixture(const char* name) {
    return QString::fromStdString((DataDir() / "camera" / name).string());
}

// Copies the bytes into the type TargetFileBytes returns, so that whole files can be compared in
// one check.
QByteArray Bytes(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// The way back, to unsigned bytes that the tests can flip, cut and extend.
std::vector<std::uint8_t> Vec(const QByteArray& b) {
    return {b.begin(), b.end()};
}

// A file that starts well and then claims the given count and first name length.
std::vector<std::uint8_t> Claiming(std::uint32_t count, std::uint32_t firstLength) {
    // The right tag gets the file past the first check, so that it is the count or the length that
    // has to be refused.
    std::vector<std::uint8_t> bytes(TargetFileTag().begin(), TargetFileTag().end());
    // Both numbers go in low byte first: 0x7fffffff becomes ff ff ff 7f.
    for (std::uint32_t v : {count, firstLength})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
    // Sixteen zero bytes are all that follows. A first name of 9 units would need 18, so even that
    // small claim runs past the end.
    bytes.resize(bytes.size() + 16, 0);
    return bytes;
}

TEST(TargetFile, EmptyListIsTheThirtySixByteGoldenFile) {
    // An empty list takes 16 bytes of tag, 4 of count and 16 of digest, 36 in all.
    const QByteArray golden = Bytes(ReadFileBytes(DataDir() / "camera" / "empty-list.tgt"));
    ASSERT_EQ(golden.size(), 36);
    EXPECT_EQ(TargetFileBytes({}), golden);
    // Starts with an entry, to show that reading replaces the vector's content and does not add to
    // it.
    std::vector<QString> names{QStringLiteral("left over")};
    EXPECT_TRUE(ReadTargetFile(Fixture("empty-list.tgt"), &names));
    EXPECT_TRUE(names.empty());
}

TEST(TargetFile, ReadsAndWritesTheOutsideFileByteForByte) {
    const std::vector<QString> expected = {QStringLiteral("M42"), QString(),
                                           QStringLiteral("NGC 7000 \u00e9")};
    std::vector<QString> names;
    ASSERT_TRUE(ReadTargetFile(Fixture("three-names.tgt"), &names));
    EXPECT_EQ(names, expected); // a zero length reads back as an empty name
    // The writer has to reproduce the outside file exactly, including the empty name and the
    // letter beyond ASCII.
    EXPECT_EQ(TargetFileBytes(expected), Bytes(ReadFileBytes(DataDir() / "camera" / "three-names.tgt")));
}

TEST(TargetFile, PythonReadsWhatWeWrite) {
    if (!testsupport::HaveTool("python3"))
        GTEST_SKIP() << "python3 missing";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.tgt"));
    ASSERT_TRUE(WriteTargetFile(path, {QStringLiteral("Orion Nebula"), QStringLiteral("\u6708")}));
    // A second reader that shares no code with ours. Lengths count UTF-16 units, hence the 2 * l,
    // and the MD5 digest covers everything from the count to the last name but not the tag.
    const char* script = R"(
import hashlib, struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:16] == bytes.fromhex('e21496c8da6cc24ea0fedc3e9a86c4ea')
(n,) = struct.unpack_from('<I', d, 16); at = 20; names = []
for _ in range(n):
    (l,) = struct.unpack_from('<I', d, at); at += 4
    names.append(d[at:at + 2 * l].decode('utf-16-le')); at += 2 * l
assert d[at:at + 16] == hashlib.md5(d[16:at]).digest()
sys.stdout.buffer.write('|'.join(names).encode('utf-8'))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // False on a timeout as well as when Python could not be started, so a hanging script fails
    // the test after 20 seconds.
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), QStringLiteral("Orion Nebula|\u6708"));
}

TEST(TargetFile, DamagedShortAndLyingFilesReadAsFalse) {
    // The whole file has 56 bytes: 16 of tag, 4 of count, 10 for each name (4 of length and 6 of
    // text) and 16 of digest.
    const std::vector<std::uint8_t> good =
        Vec(TargetFileBytes({QStringLiteral("Sun"), QStringLiteral("M31")}));
    std::vector<std::uint8_t> lastDigestByte = good;
    lastDigestByte.at(good.size() - 1) ^= 0x01;
    std::vector<std::uint8_t> tag = good;
    tag[3] ^= 0x80;
    std::vector<std::uint8_t> shortDigest(good.begin(), good.end() - 1);
    // 26 bytes are the tag, the count, the first length and only the S of "Sun".
    std::vector<std::uint8_t> shortName(good.begin(), good.begin() + 26);
    std::vector<std::uint8_t> trailing = good;
    // The digest is looked for right behind the last name and not at the end of the file, so extra
    // bytes do no harm.
    trailing.insert(trailing.end(), {1, 2, 3});
    // The claimed sizes must be checked against the bytes left before they are used. 0x7fffffff
    // units double to 4294967294 bytes, more than a signed 32-bit size holds. A count of 2 with
    // empty names uses 8 of the 20 bytes behind the count and leaves 12, too few for the digest.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool reads;
    } cases[] = {
        {"whole", good, true},
        {"bytes after the digest", trailing, true},
        {"last digest byte changed", lastDigestByte, false},
        {"other tag", tag, false},
        {"digest cut short", shortDigest, false},
        {"name cut short", shortName, false},
        {"nothing", {}, false},
        {"count of four billion", Claiming(0xffffffffu, 3), false},
        {"count beyond the bytes left", Claiming(2, 0), false},
        {"name of two billion units", Claiming(1, 0x7fffffffu), false},
        {"name longer than the bytes left", Claiming(1, 9), false},
    };
    for (const auto& c : cases) {
        std::vector<QString> names;
        EXPECT_EQ(ReadTargetBytes(c.bytes, &names), c.reads) << c.what;
    }
}

TEST(TargetFile, AFailedWriteReportsWhyAndLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.tgt"));
    ASSERT_TRUE(WriteTargetFile(path, {QStringLiteral("Moon")}));
    QString why;
    // A folder where the file should be cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.tgt")));
    EXPECT_FALSE(WriteTargetFile(dir.filePath(QStringLiteral("taken.tgt")), {QStringLiteral("Sun")}, &why));
    EXPECT_FALSE(why.isEmpty());
    // Cleared, so that the second failure has to give a reason of its own.
    why.clear();
    EXPECT_FALSE(WriteTargetFile(dir.filePath(QStringLiteral("no/such/folder/list.tgt")), {}, &why));
    EXPECT_FALSE(why.isEmpty());
    std::vector<QString> names;
    ASSERT_TRUE(ReadTargetFile(path, &names));
    // The list written at the start is untouched by the two failures beside it.
    EXPECT_EQ(names, std::vector<QString>{QStringLiteral("Moon")});
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.tgt")});
}

TEST(TargetList, StartUpFallsBackToTheDefaultNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.tgt"));
    TargetList list;
    // A missing file is an ordinary first start and gives the default names.
    list.LoadOrDefault(path); // missing
    EXPECT_EQ(list.names(), DefaultTargetNames());
    ASSERT_EQ(DefaultTargetNames().size(), 10u);
    EXPECT_EQ(DefaultTargetNames().front(), u"Sun");
    EXPECT_EQ(DefaultTargetNames().back(), u"Pluto");

    std::vector<std::uint8_t> damaged = Vec(TargetFileBytes({QStringLiteral("M42")}));
    // Flipping the last byte spoils only the digest; the tag, count and name stay readable.
    damaged.at(damaged.size() - 1) ^= 0xff;
    testsupport::WriteFileBytes(path.toStdString(), damaged);
    // LoadFile reports the damage, while LoadOrDefault below turns the same failure into the
    // default names.
    EXPECT_FALSE(list.LoadFile(path));
    list.LoadOrDefault(path);
    EXPECT_EQ(list.names(), DefaultTargetNames());

    ASSERT_TRUE(WriteTargetFile(path, {QStringLiteral("M42")}));
    list.LoadOrDefault(path);
    EXPECT_EQ(list.names(), std::vector<QString>{QStringLiteral("M42")});
}

// Start-up through the program's own per-user path: a target file that is there but does not read is
// kept as "<name>.bad" byte for byte, the user is told once, and the next edit of the list writes a
// new file beside it instead of over it.
TEST(TargetList, ADamagedFileIsKeptAsideAndToldOnce) {
    QTemporaryDir data;
    // The data folder, the identity and the executable path are all set before the path is asked
    // for, so the file lands in the temporary folder and not in the user's own.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const AppIdentity saved = Identity();
    MutableAppIdentity().companyName = QStringLiteral("Acme Optics");
    MutableAppIdentity().productName = QStringLiteral("Lumivora Astro");
    SetExecutablePathForTesting(QStringLiteral("/opt/lumivora/bin/scope"));
    QString path;
    ASSERT_TRUE(GetUserDataFilePath(&path, QStringLiteral(".tgt")));

    std::vector<std::uint8_t> wrongDigest = Vec(TargetFileBytes({QStringLiteral("M42")}));
    wrongDigest.back() ^= 0xff;
    std::vector<std::uint8_t> cut = Vec(TargetFileBytes({QStringLiteral("M42"), QStringLiteral("M31")}));
    // Cuts 56 bytes to 36: the digest is gone and the second name ends after its M.
    cut.resize(cut.size() - 20);
    const std::vector<std::uint8_t> cases[] = {wrongDigest, cut, Claiming(1000000, 1), {}, {'x', 'y'}};
    for (const std::vector<std::uint8_t>& bytes : cases) {
        // Takes away what the previous round left, both the notices and the kept copy, so the
        // checks below see this round's results alone.
        TakeDamagedFileNotices();
        QFile::remove(path + QStringLiteral(".bad"));
        testsupport::WriteFileBytes(path.toStdString(), bytes);
        AstronomyTargetService service(nullptr);
        service.Load();
        EXPECT_EQ(service.Names(), DefaultTargetNames());
        // The damaged file was moved and not copied, which leaves the path free for the next save.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(ReadFileBytes((path + QStringLiteral(".bad")).toStdString()), bytes);
        EXPECT_EQ(TakeDamagedFileNotices(), std::vector<QString>{path + QStringLiteral(".bad")});

        TargetList list;
        // This second load finds no file at the path, so it has nothing to report.
        list.LoadOrDefault(path);
        EXPECT_TRUE(TakeDamagedFileNotices().empty()) << "told once";
        std::vector<QString> edited = DefaultTargetNames();
        edited.push_back(QStringLiteral("M42"));
        ASSERT_EQ(list.Apply(edited, path), TargetListChange::Saved);
        // Saving the edited list must not touch the kept copy.
        EXPECT_EQ(ReadFileBytes((path + QStringLiteral(".bad")).toStdString()), bytes);
    }
    MutableAppIdentity() = saved;
    SetExecutablePathForTesting(QString());
}

TEST(TargetList, ApplyingWritesOnlyAChangedList) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.tgt"));
    TargetList list;
    list.LoadOrDefault(path);
    // The list already holds these names, so applying them must not create a file.
    EXPECT_EQ(list.Apply(DefaultTargetNames(), path), TargetListChange::Unchanged);
    EXPECT_FALSE(QFile::exists(path));

    std::vector<QString> reordered = DefaultTargetNames();
    // The order belongs to the list: the same names with two swapped count as a change.
    std::swap(reordered[0], reordered[1]);
    EXPECT_EQ(list.Apply(reordered, path), TargetListChange::Saved);
    std::vector<QString> read;
    ASSERT_TRUE(ReadTargetFile(path, &read));
    EXPECT_EQ(read, reordered);

    std::vector<QString> cased = reordered;
    cased[0] = QStringLiteral("MOON");
    QString why;
    // The folder does not exist, so the write fails after the change has been noticed.
    EXPECT_EQ(list.Apply(cased, dir.filePath(QStringLiteral("no/folder.tgt")), &why),
              TargetListChange::NotSaved);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(list.names(), cased); // the list is taken even when its file could not be written
}

// Applying merges the edit, taken against the names that instance last knew, into what the file
// holds now. Both start from the ten defaults. The first adds M31; the second, which has not seen
// that, adds M42 and drops Pluto; the first then drops Sun. Eight defaults remain, followed by M31
// and M42.
TEST(TargetList, TwoInstancesOnOneFolderKeepEachOthersTargets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.tgt"));
    TargetList first;
    TargetList second;
    first.LoadOrDefault(path);
    second.LoadOrDefault(path);
    const auto with = [](std::vector<QString> names, const char* added) {
        names.push_back(QString::fromLatin1(added));
        return names;
    };
    const auto without = [](std::vector<QString> names, const char* removed) {
        std::erase(names, QString::fromLatin1(removed));
        return names;
    };
    ASSERT_EQ(first.Apply(with(first.names(), "M31"), path), TargetListChange::Saved);
    // Writing the second's own list as it stands would lose M31 from the file.
    ASSERT_EQ(second.Apply(without(with(second.names(), "M42"), "Pluto"), path), TargetListChange::Saved);
    ASSERT_EQ(first.Apply(without(first.names(), "Sun"), path), TargetListChange::Saved);
    std::vector<QString> expected = without(without(DefaultTargetNames(), "Pluto"), "Sun");
    // Added names follow the defaults in the order in which they were saved.
    expected.insert(expected.end(), {QStringLiteral("M31"), QStringLiteral("M42")});
    std::vector<QString> read;
    ASSERT_TRUE(ReadTargetFile(path, &read));
    EXPECT_EQ(read, expected);
    EXPECT_EQ(first.names(), expected) << "the last writer shows the merged list";
}

TEST(TargetList, NamesAreStrippedBeforeTheyBecomePaths) {
    // Blanks go at the ends only, so "NGC 7000" keeps its inner one. Control characters and the
    // line separator go wherever they stand and leave no gap.
    const struct {
        QString name;
        QString stripped;
    } cases[] = {
        {QStringLiteral("  M42 "), QStringLiteral("M42")},
        {QStringLiteral("M\n4\t2\r"), QStringLiteral("M42")},
        {QStringLiteral("Orion\u2028Nebula"), QStringLiteral("OrionNebula")},
        {QString(QChar(0)) + QStringLiteral("Sun"), QStringLiteral("Sun")},
        {QStringLiteral("NGC 7000"), QStringLiteral("NGC 7000")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrippedTargetName(c.name), c.stripped) << c.name.toStdString();
    // Through the save folder's target subfolder nothing leaves the chosen folder.
    const QDate day(2024, 3, 5);
    // The slashes do not survive as separators: what remains is one folder name directly below /s.
    EXPECT_EQ(AppendSubdir(QStringLiteral("/s"), 1, StrippedTargetName(QStringLiteral(" ../../etc\n")), day),
              QStringLiteral("/s/.etc"));
}

} // namespace
