/*
 * Exercises the recent file list through its own calls and through the profile that stores it,
 * then the two free functions that number a menu label and shorten a path. A test fills the list
 * with Add, or writes File1, File2 and so on into the profile and calls ReadList, then compares
 * positions; index 0 is the most recent file. The fixture gives each list test a profile in a
 * temporary folder of its own, so no entry carries over.
 */
#include "files/recent_file_list.h"
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("Recent File List");

class RecentFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        profile_ = std::make_unique<Profile>(dir_.filePath(QStringLiteral("p.ini")));
    }
    QString file(int n) const { return QStringLiteral("/data/img%1.tif").arg(n); }
    // Declared before the profile so that it is destroyed after it: the folder must outlive the
    // object that keeps its file there.
    QTemporaryDir dir_;
    std::unique_ptr<Profile> profile_;
};

// Ten adds leave 10 down to 3, as 1 and 2 fall off the end. Adding 5 again moves it to the front
// instead of storing it twice: 10 9 8 7 6 5 4 3 becomes 5 10 9 8 7 6 4 3, so nothing more is
// dropped.
TEST_F(RecentFiles, MostRecentFirstWithoutDuplicatesAndAtMostEight) {
    CRecentFileListEx list(*profile_);
    for (int i = 1; i <= 10; ++i)
        list.Add(file(i));
    EXPECT_EQ(list[0], file(10));
    EXPECT_EQ(list[7], file(3));
    list.Add(file(5));
    EXPECT_EQ(list[0], file(5));
    EXPECT_EQ(list[1], file(10));
    EXPECT_EQ(list[5], file(6));
    EXPECT_EQ(list[6], file(4));
    EXPECT_EQ(list[7], file(3));
}

TEST_F(RecentFiles, RelativePathsAreStoredWhole) {
    CRecentFileListEx list(*profile_);
    // The path is made absolute against the working directory and cleaned, "where/.." cancelling
    // out. Only the ending is compared because the working directory varies.
    list.Add(QStringLiteral("some/./where/../x.png"));
    EXPECT_TRUE(list[0].startsWith(QLatin1Char('/')));
    EXPECT_TRUE(list[0].endsWith(QStringLiteral("/some/x.png")));
}

TEST_F(RecentFiles, KeptCountOfThreeClearsTheFourthStoredEntry) {
    for (int i = 1; i <= 5; ++i)
        profile_->WriteString(kSection, QStringLiteral("File%1").arg(i), file(i));
    CRecentFileListEx list(*profile_);
    list.ReadList();
    EXPECT_EQ(list[4], file(5));
    list.SetMaxCount(3);
    EXPECT_EQ(list.GetMaxCount(), 3);
    EXPECT_TRUE(list[3].isEmpty());
    EXPECT_TRUE(profile_->HasKey(kSection, QStringLiteral("File4")));
    // The default "x" tells a blank entry from a missing one: a missing key would give back "x".
    EXPECT_EQ(profile_->GetString(kSection, QStringLiteral("File4"), QStringLiteral("x")), QString());
    list.Add(file(9));
    EXPECT_EQ(list[0], file(9));
    EXPECT_EQ(list[2], file(2));
    EXPECT_TRUE(list[3].isEmpty());
    EXPECT_EQ(list.MenuLabels(QStringLiteral("/elsewhere")).size(), 3);
}

TEST_F(RecentFiles, KeptCountOfZeroAddsNothing) {
    CRecentFileListEx list(*profile_);
    list.SetMaxCount(0);
    list.Add(file(1));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.MenuLabels(QStringLiteral("/")).isEmpty());
}

TEST_F(RecentFiles, ClearingAtExitLeavesAnEmptySection) {
    CRecentFileListEx list(*profile_);
    list.Add(file(1));
    list.Add(file(2));
    list.WriteList();
    EXPECT_EQ(profile_->GetString(kSection, QStringLiteral("File1")), file(2));
    // Both files are in the profile by now, so a list emptied only in memory would bring them back
    // on the next read.
    list.SetMaxCount(0);
    list.WriteList();
    CRecentFileListEx reread(*profile_);
    reread.ReadList();
    EXPECT_TRUE(reread.IsEmpty());
}

TEST_F(RecentFiles, CountsOfEightOrMoreOnlyStoreTheCount) {
    CRecentFileListEx list(*profile_);
    for (int i = 1; i <= 8; ++i)
        list.Add(file(i));
    list.SetMaxCount(16);
    EXPECT_EQ(list.GetMaxCount(), 16);
    EXPECT_EQ(list[7], file(1));
}

TEST_F(RecentFiles, ReadAndWriteRoundTrip) {
    CRecentFileListEx list(*profile_);
    list.Add(QStringLiteral("/a/b & c.tif"));
    list.Add(QStringLiteral("/a/ä.png"));
    list.WriteList();
    ASSERT_TRUE(profile_->Sync());
    Profile again(dir_.filePath(QStringLiteral("p.ini")));
    CRecentFileListEx reread(again);
    reread.ReadList();
    EXPECT_EQ(reread[0], QStringLiteral("/a/ä.png"));
    EXPECT_EQ(reread[1], QStringLiteral("/a/b & c.tif"));
    EXPECT_TRUE(reread[2].isEmpty());
}

// Index 0 gives the accelerator &1 and index 9 gives 1&0; indexes 10 and 15 get a plain number,
// and 16 starts again at &1. An ampersand in the name is doubled because Qt would take a single
// one for an accelerator mark.
TEST(RecentFileMenuLabel, NumbersAndAmpersands) {
    struct Case {
        int index;
        const char* name;
        const char* label;
    };
    for (const Case c : {Case{0, "a.tif", "&1 a.tif"}, Case{7, "a.tif", "&8 a.tif"}, Case{8, "a", "&9 a"},
                         Case{9, "a", "1&0 a"}, Case{10, "a", "11 a"}, Case{15, "a", "16 a"},
                         Case{16, "a", "&1 a"}, Case{0, "R&D & more.tif", "&1 R&&D && more.tif"}}) {
        EXPECT_EQ(RecentFileMenuLabel(c.index, QString::fromUtf8(c.name)), QString::fromUtf8(c.label));
    }
}

// The limit is 30 characters. "/home/.../2024/january/a.tif" has 28 and fits; with sample.tif it
// would have 33, so 2024 goes too. If the first folder, the dots and the name are still too long,
// the name stands alone, uncut even at 45 characters. picsX shows that the current directory must
// match whole folder names.
TEST(RecentFileDisplayName, RelativeInsideTheCurrentDirectoryElseShortened) {
    struct Case {
        const char* path;
        const char* dir;
        const char* shown;
    };
    for (const Case c : {
             Case{"/home/ann/pics/a.tif", "/home/ann/pics", "a.tif"},
             Case{"/home/ann/pics/a.tif", "/home/ann/pics/", "a.tif"},
             Case{"/home/ann/pics/day/a.tif", "/home/ann/pics", "day/a.tif"},
             Case{"/home/ann/picsX/a.tif", "/home/ann/pics", "/home/ann/picsX/a.tif"},
             Case{"/home/ann/pictures/2024/january/a.tif", "/tmp", "/home/.../2024/january/a.tif"},
             Case{"/home/ann/pictures/2024/january/sample.tif", "/tmp", "/home/.../january/sample.tif"},
             Case{"/home/a_very_long_folder_name_here/x.tif", "/tmp", "/home/.../x.tif"},
             Case{"/a_very_long_first_folder_name/b/x.tif", "/tmp", "x.tif"},
             Case{"/x/an_extremely_long_file_name_beyond_thirty.tif", "/tmp",
                  "an_extremely_long_file_name_beyond_thirty.tif"},
         }) {
        SCOPED_TRACE(c.path);
        const QString shown = RecentFileDisplayName(QString::fromUtf8(c.path), QString::fromUtf8(c.dir), 30);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    }
}

TEST_F(RecentFiles, MenuLabelsNeedTheCurrentDirectory) {
    CRecentFileListEx list(*profile_);
    list.Add(QStringLiteral("/data/x&y.tif"));
    EXPECT_TRUE(list.MenuLabels(QString()).isEmpty());
    EXPECT_EQ(list.MenuLabels(QStringLiteral("/data")), QStringList{QStringLiteral("&1 x&&y.tif")});
}

TEST_F(RecentFiles, OverlongStoredEntriesAreDroppedAndTheRestKeptInOrder) {
    // A megabyte of "/a" pairs: once made every menu opening take minutes.
    QString huge;
    for (int i = 0; i < 512 * 1024; ++i)
        huge += QStringLiteral("/a");
    profile_->WriteString(kSection, QStringLiteral("File1"), file(1));
    profile_->WriteString(kSection, QStringLiteral("File2"), huge);
    // With File3 absent and File2 dropped, File4 moves up to index 1, so a position in the list
    // need not match the stored number.
    profile_->WriteString(kSection, QStringLiteral("File4"), file(4));
    CRecentFileListEx list(*profile_);
    list.ReadList();
    EXPECT_EQ(list[0], file(1));
    EXPECT_EQ(list[1], file(4));
    EXPECT_TRUE(list[2].isEmpty());
    EXPECT_EQ(list.MenuLabels(QStringLiteral("/tmp")).size(), 2);
    list.Add(huge);
    EXPECT_EQ(list[0], file(1)) << "an overlong path is not added either";
}

TEST(RecentFileDisplayName, MegabytePathsWithManyFoldersShortenInLinearTime) {
    // Quadratic work here ran for minutes; linear work is instant.
    for (const QString& step : {QStringLiteral("/a"), QStringLiteral("/bb/")}) {
        QString huge;
        for (int i = 0; i < 512 * 1024; ++i)
            huge += step;
        // With "/a" as the step the last name becomes "ax.tif", and "/bb/" leaves doubled slashes
        // between the folders; both still end in "x.tif".
        huge += QStringLiteral("x.tif");
        const QString shown = RecentFileDisplayName(huge, QStringLiteral("/tmp"), 30);
        EXPECT_LE(shown.size(), 30);
        EXPECT_TRUE(shown.endsWith(QStringLiteral("x.tif")));
    }
}

} // namespace
