/*
 * Checks how a magnification table becomes bytes and returns, first in memory, then on disk, and
 * finally with two instances writing to one file. A checksum guards the bytes, so a damaged image
 * yields an empty table and not a partly filled one. OldFile builds images of earlier layouts,
 * which the same parser must accept. The last test depends on each instance keeping the list it
 * last read or wrote, because the merge compares against that to tell its own changes from those
 * of others.
 */
#include "config/md5.h"
#include "measure/model/magnification_file.h"
#include "measure/model/magnification_sync.h"
#include "measure/model/user_files.h"
#include "measure/objects/byte_io.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The current index is passed on unchecked, as some tests need one outside the list. The fraction
// in 1000000.5 shows that the value survives as a double.
MagnificationTable ThreeEntries(int current) {
    MagnificationTable t;
    t[0] = {QStringLiteral("4X"), 400000.0, QStringLiteral("um")};
    t[1] = {QStringLiteral("10X"), 1000000.5, QStringLiteral("um")};
    t[2] = {QStringLiteral("40X"), 4000000.0, QStringLiteral("mm")};
    t.SetCurrentIndex(current);
    return t;
}

// A file of an older layout: `entries` of `entrySize` bytes written by `fill`, the index, the MD5.
std::vector<std::uint8_t> OldFile(int entries, std::size_t entrySize, std::int32_t index,
                                  const std::function<void(int, std::uint8_t*)>& fill) {
    // Zero-filled, so entries that the callback leaves alone are empty. With 20 entries of 36
    // bytes this gives 724 bytes, and the digest brings it to 740.
    std::vector<std::uint8_t> bytes(std::size_t(entries) * entrySize + 4);
    for (int i = 0; i < entries; ++i)
        fill(i, bytes.data() + std::size_t(i) * entrySize);
    std::memcpy(bytes.data() + std::size_t(entries) * entrySize, &index, 4);
    // The digest covers the entries and the index, so it is computed before it is appended itself.
    const MD5Digest d = MD5Of(bytes);
    bytes.insert(bytes.end(), d.begin(), d.end());
    return bytes;
}

} // namespace

TEST(MagnificationFileTest, RoundTripIsByteExact) {
    const auto bytes = SerializeMagnificationFile(ThreeEntries(1));
    ASSERT_EQ(bytes.size(), kMagnificationFileSize);
    MagnificationTable back;
    ASSERT_TRUE(ParseMagnificationFile(bytes, &back));
    EXPECT_EQ(back.Count(), 3);
    EXPECT_EQ(back.currentIndex(), 1);
    EXPECT_EQ(back[1].name, QStringLiteral("10X"));
    EXPECT_DOUBLE_EQ(back[1].pixelsPerMetre, 1000000.5);
    EXPECT_EQ(back[2].unitAbbreviation, QStringLiteral("mm"));
    // Writing the parsed table again must give the same bytes, which also covers fields not
    // compared above.
    EXPECT_EQ(SerializeMagnificationFile(back), bytes);
}

TEST(MagnificationFileTest, EveryFlippedBitEmptiesTheTable) {
    const auto bytes = SerializeMagnificationFile(ThreeEntries(1));
    for (std::size_t at :
         {std::size_t(0), std::size_t(65), std::size_t(106496), std::size_t(106499), std::size_t(106510)}) {
        auto damaged = bytes;
        damaged[at] ^= 0x10;
        // Starts with three entries and a current one, so the checks show that a failed parse
        // empties the table instead of leaving it alone.
        MagnificationTable t = ThreeEntries(2);
        EXPECT_FALSE(ParseMagnificationFile(damaged, &t)) << at;
        EXPECT_EQ(t.Count(), 0);
        EXPECT_EQ(t.currentIndex(), -1);
    }
    MagnificationTable t;
    EXPECT_FALSE(ParseMagnificationFile(std::vector<std::uint8_t>(1000), &t));
}

TEST(MagnificationFileTest, IndexIsKeptWithinTheList) {
    struct Case {
        int stored, expected;
    };
    // An index past the end becomes the last entry, so 7 turns into 2; a negative one becomes -1,
    // meaning none.
    for (const Case c : {Case{7, 2}, Case{-5, -1}, Case{0, 0}}) {
        MagnificationTable t;
        ASSERT_TRUE(ParseMagnificationFile(SerializeMagnificationFile(ThreeEntries(c.stored)), &t));
        EXPECT_EQ(t.currentIndex(), c.expected) << c.stored;
    }
    // An empty list keeps its index, and still no entry is current.
    MagnificationTable empty;
    empty.SetCurrentIndex(9);
    MagnificationTable t;
    ASSERT_TRUE(ParseMagnificationFile(SerializeMagnificationFile(empty), &t));
    EXPECT_EQ(t.currentIndex(), 9);
    EXPECT_EQ(t.Current(), nullptr);
}

TEST(MagnificationFileTest, LegacyLayouts) {
    // 740 bytes: 20 entries of an 8-bit name and an integer.
    const auto ansi = OldFile(20, 36, 1, [](int i, std::uint8_t* e) {
        // Only three of the 20 entries are filled, and the empty ones after them are not counted.
        if (i < 3) {
            const std::string name = "Obj" + std::to_string(i);
            std::memcpy(e, name.data(), name.size());
            // The third entry gets 1000 * 3 = 3000, stored as an integer and read back as a
            // double.
            const std::int32_t v = 1000 * (i + 1);
            std::memcpy(e + 32, &v, 4);
        }
    });
    ASSERT_EQ(ansi.size(), 740u);
    MagnificationTable t;
    ASSERT_TRUE(ParseMagnificationFile(ansi, &t));
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t[2].name, QStringLiteral("Obj2"));
    EXPECT_DOUBLE_EQ(t[2].pixelsPerMetre, 3000);
    EXPECT_TRUE(t[0].unitAbbreviation.isEmpty());
    // A name that fills its whole field is cut there, never read past it.
    const auto full = OldFile(20, 36, 0, [](int i, std::uint8_t* e) {
        // Fills the 32 bytes of the name and the 4 of the value alike, leaving no terminator. The
        // name must come out 32 characters long, not 36.
        if (i == 0)
            std::memset(e, 'A', 36);
    });
    ASSERT_TRUE(ParseMagnificationFile(full, &t));
    EXPECT_EQ(t[0].name.size(), 32);
    // 73,748 bytes: UTF-16 names and doubles.
    const auto wide = OldFile(1024, 72, 0, [](int i, std::uint8_t* e) {
        if (i == 0) {
            // One byte is enough: the zero after it completes the UTF-16 unit, and the zeros that
            // follow end the name.
            e[0] = 'X';
            const double v = 12.5;
            // The value follows 64 bytes of name. 1024 entries of 72 bytes, the 4-byte index and
            // the 16-byte digest make 73,748.
            std::memcpy(e + 64, &v, 8);
        }
    });
    ASSERT_EQ(wide.size(), 73748u);
    ASSERT_TRUE(ParseMagnificationFile(wide, &t));
    EXPECT_EQ(t.Count(), 1);
    EXPECT_DOUBLE_EQ(t[0].pixelsPerMetre, 12.5);
    // 69,652 bytes: UTF-16 names and integers.
    const auto integers = OldFile(1024, 68, 0, [](int i, std::uint8_t* e) {
        if (i < 2) {
            e[0] = std::uint8_t('a' + i);
            const std::int32_t v = 77;
            std::memcpy(e + 64, &v, 4);
        }
    });
    ASSERT_EQ(integers.size(), 69652u);
    MagnificationTable fresh;
    ASSERT_TRUE(ParseMagnificationFile(integers, &fresh));
    EXPECT_EQ(fresh.Count(), 2);
    EXPECT_DOUBLE_EQ(fresh[1].pixelsPerMetre, 77);
}

TEST(MagnificationFileTest, DamagedFileIsKeptAsideAndMissingGivesAnEmptyTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.magn"));
    MagnificationTable t = ThreeEntries(0);
    // The table held three entries before, so a missing file is seen to empty it.
    EXPECT_EQ(LoadMagnifications(&t, path), MagnificationLoad::Missing);
    EXPECT_EQ(t.Count(), 0);
    ASSERT_TRUE(SaveMagnifications(ThreeEntries(2), path));
    ASSERT_EQ(LoadMagnifications(&t, path), MagnificationLoad::Read);
    EXPECT_EQ(t.currentIndex(), 2);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Overwrites one byte inside the first entry, so the digest no longer matches. The block
        // closes the file before it is loaded again.
        f.seek(10);
        f.write("!", 1);
    }
    // Takes away notices left by earlier tests, so that exactly one is counted below.
    TakeDamagedFileNotices();
    EXPECT_EQ(LoadMagnifications(&t, path), MagnificationLoad::Damaged);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".bad")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(TakeDamagedFileNotices().size(), 1u);
    // A folder in the way: the save fails rather than claiming success.
    EXPECT_FALSE(SaveMagnifications(t, dir.path()));
}

namespace {

// One running instance: its table and the list as it last read or wrote the shared file.
struct Instance {
    MagnificationTable table;
    // The base of the merge: what differs between this and the table is this instance's own
    // change. StoreMagnificationsMerged gets both by pointer.
    MagnificationTable onDisk;

    explicit Instance(const QString& path) {
        LoadMagnifications(&table, path);
        onDisk = table;
    }
    bool Store(const QString& path) { return StoreMagnificationsMerged(&table, &onDisk, path); }
    // Returns the first entry of that name or null. The pointer leads into the table and names
    // another entry once the list is shifted.
    MagnificationEntry* Named(const char* name) {
        for (int i = 0; i < table.Count(); ++i)
            if (table[i].name == QLatin1String(name))
                return &table[i];
        return nullptr;
    }
};

std::vector<QString> Names(const MagnificationTable& t) {
    std::vector<QString> names;
    for (int i = 0; i < t.Count(); ++i)
        names.push_back(t[i].name);
    return names;
}

} // namespace

TEST(MagnificationFileTest, TwoInstancesOnOneFolderKeepEachOthersChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.magn"));
    ASSERT_TRUE(SaveMagnifications(ThreeEntries(0), path));
    Instance first(path);
    Instance second(path);

    // Each adds an entry and the first renames one: neither loses the other's.
    first.table[3] = {QStringLiteral("60X"), 6e6, QStringLiteral("um")};
    ASSERT_TRUE(first.Store(path));
    second.table[3] = {QStringLiteral("100X"), 1e7, QStringLiteral("um")};
    // Changes an entry that the first instance left alone, so the merged file has to combine this
    // value with the first one's 60X.
    second.Named("4X")->pixelsPerMetre = 410000;
    ASSERT_TRUE(second.Store(path));
    MagnificationTable onDisk;
    ASSERT_EQ(LoadMagnifications(&onDisk, path), MagnificationLoad::Read);
    const std::vector<QString> both = {QStringLiteral("4X"), QStringLiteral("10X"), QStringLiteral("40X"),
                                       QStringLiteral("60X"), QStringLiteral("100X")};
    EXPECT_EQ(Names(onDisk), both);
    EXPECT_EQ(onDisk[0].pixelsPerMetre, 410000);
    EXPECT_EQ(Names(second.table), both) << "the writer's list shows the merged one";

    // The first removes "10X" and picks "40X" as current; the second then saves without a change.
    const int tenX = 1;
    // Removes 10X by moving each later entry down one place. 40X thereby lands at index 1, which
    // is picked as current next.
    for (int i = tenX; i + 1 < kMagnificationSlots; ++i)
        first.table[i] = first.table[i + 1];
    first.table.SetCurrentIndex(1);
    ASSERT_TRUE(first.Store(path));
    // The second still lists 10X, but so does its base, so this counts as no change and the
    // removed entry is not brought back.
    ASSERT_TRUE(second.Store(path)) << "a store with nothing new changes nothing";
    ASSERT_EQ(LoadMagnifications(&onDisk, path), MagnificationLoad::Read);
    EXPECT_EQ(Names(onDisk), (std::vector<QString>{QStringLiteral("4X"), QStringLiteral("40X"),
                                                   QStringLiteral("60X"), QStringLiteral("100X")}));
    ASSERT_NE(onDisk.Current(), nullptr);
    EXPECT_EQ(onDisk.Current()->name, QStringLiteral("40X"));
    EXPECT_EQ(onDisk[0].pixelsPerMetre, 410000);
    // An instance that did not read the file (astronomy start-up) adds to it, never over it.
    MagnificationTable fresh;
    // An empty base says that this instance never saw the file's entries. Their absence from its
    // table is therefore no removal, and the four stored ones stay in front of the new one.
    MagnificationTable nothingRead;
    fresh[0] = {QStringLiteral("Barlow 2x"), 123456, {}};
    ASSERT_TRUE(StoreMagnificationsMerged(&fresh, &nothingRead, path));
    ASSERT_EQ(LoadMagnifications(&onDisk, path), MagnificationLoad::Read);
    EXPECT_EQ(onDisk.Count(), 5);
    EXPECT_EQ(onDisk[4].name, QStringLiteral("Barlow 2x")) << "after what the others wrote";
}
