// A picture that cannot be written says which file and why in plain words (a full disk, a read-only
// disk, a folder without permission, a folder that is gone), never the library's own text, and
// leaves what the folder held as it was. The full and read-only disks are real ones when ctest's
// SaveFailureFullAndReadOnlyDisks entry mounts them.

#include "english_texts.h"
#include "files/image_save.h"
#include "files/save_failure.h"
#include "files/save_job_writer.h"
#include "files/save_queue.h"
#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>

#include <unistd.h>

namespace {

QByteArray ReadWhole(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

PackedDib Noise(int w, int h) {
    PackedDib d = PackedDib::Create(w, h, 24);
    std::uint32_t state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            d.row(y)[x] = std::uint8_t(state >> 24);
        }
    return d;
}

TEST(SaveFailureTest, TheUserReadsTheFileAndTheCauseAndTheFolderKeepsWhatItHeld) {
    const EnglishTexts english;
    QTemporaryDir scratch;
    const PackedDib picture = Noise(300, 200); // larger than what is left of the full disk
    // Larger than the whole small disk, which is empty again once the failed work file is gone: only
    // the write's own error tells that the disk was full.
    const PackedDib large = Noise(3000, 2600);
    struct Case {
        QString folder;
        const char* cause;
        const PackedDib* picture;
    };
    std::vector<Case> cases = {
        {scratch.filePath(QStringLiteral("gone/2026-12-14")), "ids_savecause_nofolder", &picture}};
    if (const QString full = qEnvironmentVariable("SCOPE_TEST_FULL_FOLDER"); !full.isEmpty())
        cases.push_back({full, "ids_savecause_full", &picture});
    if (const QString small = qEnvironmentVariable("SCOPE_TEST_SMALL_DISK_FOLDER"); !small.isEmpty())
        cases.push_back({small, "ids_savecause_full", &large});
    if (const QString ro = qEnvironmentVariable("SCOPE_TEST_READ_ONLY_FOLDER"); !ro.isEmpty())
        cases.push_back({ro, "ids_savecause_readonly", &picture});
    if (::geteuid() != 0) {
        const QString locked = scratch.filePath(QStringLiteral("locked"));
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        cases.push_back({locked, "ids_savecause_permission", &picture});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QString kept = c.folder + QStringLiteral("/kept.txt");
        const QByteArray before = ReadWhole(kept);
        const QString path = c.folder + QStringLiteral("/frame.tif");
        SaveEnvironment env;
        QStringList warnings;
        env.warn = [&](const QString& t) { warnings << t; };
        ImageFileInfo record{};
        EXPECT_EQ(WriteImageFile(env, path, *c.picture, record, false, false, false), 0);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(QDir::toNativeSeparators(path))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(lngx_string(c.cause))) << warnings[0].toStdString();
        for (const char* library : {"TIFF", "scanline", "Write error"})
            EXPECT_FALSE(warnings[0].contains(QLatin1String(library))) << warnings[0].toStdString();
        EXPECT_EQ(ReadWhole(kept), before);
        EXPECT_FALSE(QFile::exists(path)) << "no half-written file is left";
        QFile::setPermissions(c.folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// The capture queue's writers tell the error their write met, so that the notice shown later on the
// user-interface thread still says the disk was full when the space is free again by then.
TEST(SaveFailureTest, AQueuedFrameThatFillsTheDiskIsReportedAsAFullDisk) {
    const QString small = qEnvironmentVariable("SCOPE_TEST_SMALL_DISK_FOLDER");
    if (small.isEmpty())
        GTEST_SKIP() << "needs the small disk of SaveFailureFullAndReadOnlyDisks";
    const EnglishTexts english;
    std::vector<std::pair<QString, int>> failed;
    std::mutex lock;
    const QMetaObject::Connection reporter = QObject::connect(
        &TheSaveFailures(), &SaveFailures::failed, &TheSaveFailures(),
        [&](const QString& path, int writeError) {
            std::lock_guard guard(lock);
            failed.emplace_back(path, writeError);
        },
        Qt::DirectConnection);
    SaveJob job;
    job.path = small + QStringLiteral("/0001.tif");
    job.image = std::make_shared<const PackedDib>(Noise(3000, 2600));
    {
        SaveQueue queue(
            {[] { return 1; }, [] { return std::optional(std::uint64_t(8) << 30); }, &WriteOrReportSaveJob});
        queue.Enqueue(job);
    }
    QObject::disconnect(reporter);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].first, job.path);
    EXPECT_EQ(FindSaveFailureCause(job.path, failed[0].second), SaveFailureCause::DiskFull);
    EXPECT_TRUE(SaveFailureText(job.path, failed[0].second).contains(lngx_string("ids_savecause_full")));
    EXPECT_FALSE(QFile::exists(job.path));
}

} // namespace
