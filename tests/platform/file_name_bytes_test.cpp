// File names whose bytes are not UTF-8 still reach their file, and show with replacement characters.

#include "platform/file_name_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

void WriteRaw(const QByteArray& path, const char* content) {
    std::FILE* f = std::fopen(path.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(content, f);
    std::fclose(f);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FileNameBytes, Utf8NamesDecodeAsTheyAre) {
    const QByteArray name("/data/\xc3\xa9t\xc3\xa9 \xe2\x9c\x93.tif");
    EXPECT_EQ(FileNameFromBytes(name), QString::fromUtf8(name));
}

TEST(FileNameBytes, OtherNamesReachTheirFileThroughAReadableLink) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // Two Latin-1 names that read alike once their odd bytes are replaced.
    const QByteArray first = folder + "/caf\xe9.tif";
    const QByteArray second = folder + "/caf\xe8.tif";
    WriteRaw(first, "first");
    WriteRaw(second, "second");
    const QString a = FileNameFromBytes(first);
    const QString b = FileNameFromBytes(second);
    EXPECT_EQ(QFileInfo(a).fileName(), QStringLiteral("caf\uFFFD.tif"));
    EXPECT_EQ(QFileInfo(b).fileName(), QStringLiteral("caf\uFFFD.tif"));
    EXPECT_NE(a, b);
    EXPECT_EQ(ReadAll(a), "first");
    EXPECT_EQ(ReadAll(b), "second");
    EXPECT_TRUE(QFile::encodeName(a).startsWith(QFile::encodeName(FileNameLinkFolder())));
    EXPECT_EQ(QFileInfo(FileNameLinkFolder()).permissions() & (QFile::ReadOther | QFile::ExeOther), 0);

    // A name relative to the current folder means the same file.
    const QByteArray cwd = QFile::encodeName(QDir::currentPath());
    ASSERT_EQ(::chdir(folder.constData()), 0);
    const QString relative = FileNameFromBytes("caf\xe9.tif");
    ASSERT_EQ(::chdir(cwd.constData()), 0);
    EXPECT_EQ(ReadAll(relative), "first");
}

TEST(FileNameBytes, AMissingFileKeepsItsShownName) {
    EXPECT_EQ(FileNameFromBytes("/no/such/caf\xe9.tif"), QStringLiteral("/no/such/caf\uFFFD.tif"));
}

} // namespace
