// Work files of saves: a save that was killed leaves one behind; the next save into the folder
// removes it, and never a work file a running save holds, a fresh one, or any file not ours.

#include "sdk/imagefile/safe_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path, std::chrono::seconds age) {
    std::ofstream(path) << "work";
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveWorkFiles, NamesOfOursOnly) {
    struct Case {
        const char* name;
        bool ours;
    };
    for (const Case c :
         {Case{".a.tif.scope-work-Ab12Z9", true}, Case{".x.scope-work-000000", true},
          Case{"a.tif.scope-work-Ab12Z9", false}, Case{".a.tif.scope-work-Ab12Z", false},
          Case{".a.tif.scope-work-Ab12Z9x", false}, Case{".a.tif.scope-work-Ab1-Z9", false},
          Case{".scope-work-Ab12Z9", false}, Case{".a.tif.Ab12Z9", false}, Case{".bashrc", false}}) {
        EXPECT_EQ(IsSaveWorkFileName(c.name), c.ours) << c.name;
    }
}

TEST(SaveWorkFiles, TheNextSaveRemovesStaleOnesAndNothingElse) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const auto old = std::chrono::hours(2);
    Touch(folder / ".a.tif.scope-work-AAAAAA", old);                     // stale: removed
    Touch(folder / ".b.png.scope-work-BBBBBB", std::chrono::seconds(0)); // fresh: a save may be starting
    Touch(folder / ".c.tif.abcdef", old);                                // not our pattern
    Touch(folder / "d.tif", old);
    fs::create_directory(folder / "sub");
    Touch(folder / "sub" / ".e.tif.scope-work-EEEEEE", old); // other folders are not ours to sweep
    fs::create_symlink(folder / "d.tif", folder / ".f.tif.scope-work-FFFFFF");

    {
        AtomicFileReplace running(folder / "g.tif"); // a save under way, its work file aged
        ASSERT_TRUE(running.ok());
        fs::last_write_time(running.tempPath(), fs::file_time_type::clock::now() - old);
        const std::string held = running.tempPath().filename().string();
        EXPECT_TRUE(IsSaveWorkFileName(held)) << held;

        AtomicFileReplace next(folder / "h.tif");
        ASSERT_TRUE(next.ok());
        const std::vector<std::string> names = Names(folder);
        EXPECT_EQ(std::count(names.begin(), names.end(), ".a.tif.scope-work-AAAAAA"), 0);
        for (const char* kept :
             {".b.png.scope-work-BBBBBB", ".c.tif.abcdef", "d.tif", "sub", ".f.tif.scope-work-FFFFFF"})
            EXPECT_EQ(std::count(names.begin(), names.end(), kept), 1) << kept;
        EXPECT_EQ(std::count(names.begin(), names.end(), held), 1) << "the running save's own file";
    }
    EXPECT_TRUE(fs::exists(folder / "sub" / ".e.tif.scope-work-EEEEEE"));
}

TEST(SaveWorkFiles, ASaveKilledMidwayLeavesAFileTheNextSweepRemoves) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed mid-save: the work file is written, nothing runs after.
        auto* replace = new AtomicFileReplace(folder / "big.tif");
        std::ofstream(replace->tempPath()) << "half an image";
        ::_exit(replace->ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsSaveWorkFileName(names[0]));
    EXPECT_EQ(RemoveStaleSaveWorkFiles(folder), 0u) << "too fresh to tell from a save starting";
    fs::last_write_time(folder / names[0], fs::file_time_type::clock::now() - std::chrono::minutes(5));
    EXPECT_EQ(RemoveStaleSaveWorkFiles(folder), 1u);
    EXPECT_TRUE(Names(folder).empty());
}

TEST(SaveWorkFiles, AFolderIsSweptOnceAMinuteNotOnEverySave) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    {
        AtomicFileReplace first(folder / "1.tif");
        ASSERT_TRUE(first.ok());
    }
    // A stale file that appears now waits for the next sweep: listing a time lapse's folder on each
    // save would make every save slower than the one before.
    Touch(folder / ".a.tif.scope-work-AAAAAA", std::chrono::hours(2));
    {
        AtomicFileReplace second(folder / "2.tif");
        ASSERT_TRUE(second.ok());
    }
    EXPECT_TRUE(fs::exists(folder / ".a.tif.scope-work-AAAAAA"));
    EXPECT_EQ(RemoveStaleSaveWorkFiles(folder), 1u);
}

} // namespace
