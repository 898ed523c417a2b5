// Where the user manual is found: the language's own before the English one, in the program's data
// folders in their order (beside the program's folder in the build, <prefix>/share/scope installed).

#include "mainframe/help_document.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct HelpCase {
    const char* name;
    std::vector<const char*> files; // relative to the root; a name ending in '/' is a folder
    const char* language;
    const char* expected; // relative to the root; empty: none
};

class HelpDocumentTest : public ::testing::TestWithParam<HelpCase> {};

void Make(const QDir& root, const QString& path) {
    if (path.endsWith(u'/')) {
        ASSERT_TRUE(root.mkpath(path));
        return;
    }
    ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(path)).path()));
    QFile file(root.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7\n");
}

TEST_P(HelpDocumentTest, FoundByLanguageInFolderOrder) {
    const HelpCase& c = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir root(temp.path());
    for (const char* file : c.files)
        Make(root, QString::fromUtf8(file));
    // The build folder, the program's own folder, then the installed data folder.
    const QStringList folders = {root.filePath(QStringLiteral("build")),
                                 root.filePath(QStringLiteral("build/bin")),
                                 root.filePath(QStringLiteral("usr/share/scope"))};
    const QString expected = *c.expected ? root.filePath(QString::fromUtf8(c.expected)) : QString();
    EXPECT_EQ(FindHelpPdf(folders, QString::fromUtf8(c.language)), expected);
}

const HelpCase kCases[] = {
    {"None", {}, "en", ""},
    {"BesideTheProgramFolder", {"build/help/en.pdf"}, "en", "build/help/en.pdf"},
    {"Installed", {"usr/share/scope/help/en.pdf"}, "en", "usr/share/scope/help/en.pdf"},
    {"BuildFolderFirst", {"build/help/en.pdf", "usr/share/scope/help/en.pdf"}, "en", "build/help/en.pdf"},
    {"EnglishForAnotherLanguage", {"build/help/en.pdf"}, "de", "build/help/en.pdf"},
    {"OwnLanguageFirst", {"build/help/en.pdf", "build/help/de.pdf"}, "de", "build/help/de.pdf"},
    {"OwnLanguageInALaterFolder",
     {"build/help/en.pdf", "usr/share/scope/help/de.pdf"},
     "de",
     "usr/share/scope/help/de.pdf"},
    {"AnotherLanguageOnlyIsNoManual", {"build/help/de.pdf"}, "en", ""},
    {"AFolderIsNoManual", {"build/help/en.pdf/"}, "en", ""},
    {"NoLanguageMeansEnglish", {"build/help/en.pdf"}, "", "build/help/en.pdf"},
};

INSTANTIATE_TEST_SUITE_P(Layouts, HelpDocumentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The running program looks in its own data folders: an installed one in <prefix>/share/scope.
TEST(ProgramHelpDocument, InstalledBesideTheInstalledData) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir root(temp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("usr/bin")));
    SetExecutablePathForTesting(root.filePath(QStringLiteral("usr/bin/scope")));
    EXPECT_TRUE(ProgramHelpPdf().isEmpty());
    Make(root, QStringLiteral("usr/share/scope/help/en.pdf"));
    EXPECT_EQ(QFileInfo(ProgramHelpPdf()).canonicalFilePath(),
              QFileInfo(root.filePath(QStringLiteral("usr/share/scope/help/en.pdf"))).canonicalFilePath());
    SetExecutablePathForTesting(QString());
}

} // namespace
