// A picture that cannot be written says which file and why in plain words (a full disk, a read-only
// disk, a folder without permission, a folder that is gone), never the library's own text, and
// leaves what the folder held as it was. The full and read-only disks are real ones when ctest's
// SaveFailureFullAndReadOnlyDisks entry mounts them.

#include "english_texts.h"
#include "files/image_save.h"
#include "files/save_failure.h"
#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    struct Case {
        QString folder;
        const char* cause;
    };
    std::vector<Case> cases = {
        {scratch.filePath(QStringLiteral("gone/2026-12-14")), "ids_savecause_nofolder"}};
    if (const QString full = qEnvironmentVariable("SCOPE_TEST_FULL_FOLDER"); !full.isEmpty())
        cases.push_back({full, "ids_savecause_full"});
    if (const QString ro = qEnvironmentVariable("SCOPE_TEST_READ_ONLY_FOLDER"); !ro.isEmpty())
        cases.push_back({ro, "ids_savecause_readonly"});
    if (::geteuid() != 0) {
        const QString locked = scratch.filePath(QStringLiteral("locked"));
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        cases.push_back({locked, "ids_savecause_permission"});
    }
    const PackedDib picture = Noise(300, 200); // larger than what is left of the full disk
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QString kept = c.folder + QStringLiteral("/kept.txt");
        const QByteArray before = ReadWhole(kept);
        const QString path = c.folder + QStringLiteral("/frame.tif");
        SaveEnvironment env;
        QStringList warnings;
        env.warn = [&](const QString& t) { warnings << t; };
        ImageFileInfo record{};
        EXPECT_EQ(WriteImageFile(env, path, picture, record, false, false, false), 0);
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

} // namespace
