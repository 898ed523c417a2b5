// The Report page of the preferences in a temporary HOME: the defaults on an empty store, the button
// states, clone, delete, reset and the current template it stores.

#include "config/app_identity.h"
#include "controls/ui/option_page.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "reports/report_locations.h"
#include "reports/report_templates.h"
#include "reports/ui/report_name_dialog.h"
#include "reports/ui/report_page.h"
#include "reports/ui/reports_module.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs a real CReportPage against a template folder that is emptied before each test. The fixture
// replaces what would wait for a user or start another program: a message box becomes a recorded
// text answered with answer_, and a document to open becomes a path in opened_. Tests put files in
// the folder with Write before they build the page, then call the page's On methods and compare
// its list, the folder and the stored setting with what they expect. Both hooks are set outside
// the fixture and point into it, so SetUp and TearDown must stay a pair.
class ReportPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before ReportTemplateFolder() and AppProfile() are called, so that whatever they
        // derive from the identity belongs to this test.
        MutableAppIdentity().companyName = QStringLiteral("ScopeTests");
        MutableAppIdentity().productName = QStringLiteral("ReportPageTest");
        folder_ = ReportTemplateFolder();
        // An empty path must stop here: QDir takes it as the working directory, and the next line
        // would delete that with all it holds.
        ASSERT_FALSE(folder_.isEmpty());
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        // A template name stored by an earlier test would decide which entry a new page selects.
        settings::Remove(AppProfile(), settings::kReportTemplate);
        // The shipped defaults sit in "mso" beside the build's bin folder.
        SetExecutablePathForTesting(QCoreApplication::applicationFilePath());
        COptionPage::SetMessageHookForTesting([this](const QString& text, QMessageBox::Icon) {
            messages_ << text;
            return answer_;
        });
        SetDocumentOpenerForTesting([this](const QString& path) {
            opened_ << path;
            return true;
        });
    }
    void TearDown() override {
        // The hooks captured this, so they must be gone before the fixture is destroyed.
        COptionPage::SetMessageHookForTesting({});
        SetDocumentOpenerForTesting({});
    }
    // The items hold full paths; only the file names are compared, in the order the page lists
    // them.
    QStringList Entries(const CReportPage& page) const {
        QStringList names;
        for (int i = 0; i < page.templates()->count(); ++i)
            names << QFileInfo(page.templates()->itemText(i)).fileName();
        return names;
    }
    // The content matters to the reset test: a file that starts with "te" cannot be taken for a
    // shipped template. A failed assertion leaves only Write, not the test that called it.
    void Write(const QString& name) {
        QFile f(QDir(folder_).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("template");
    }

    QString folder_;
    QStringList messages_;
    QStringList opened_;
    // Questions are answered with yes unless a test sets this to false before the call.
    bool answer_ = true;
};

TEST_F(ReportPageTest, AnEmptyStoreGetsTheDefaultsAndTheFirstIsSelected) {
    CReportPage page;
    ASSERT_FALSE(DefaultTemplatesFolder().isEmpty());
    EXPECT_EQ(Entries(page), (QStringList{QStringLiteral("Lumivora.docx"), QStringLiteral("Lumivora.xlsx")}));
    EXPECT_EQ(page.templates()->currentIndex(), 0);
    EXPECT_TRUE(page.deleteButton()->isEnabled());
    EXPECT_TRUE(page.editButton()->isEnabled());
    for (QPushButton* b : page.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
    }
}

TEST_F(ReportPageTest, ASingleTemplateCannotBeDeleted) {
    Write(QStringLiteral("Only.docx"));
    CReportPage page;
    EXPECT_EQ(Entries(page), QStringList{QStringLiteral("Only.docx")});
    EXPECT_FALSE(page.deleteButton()->isEnabled());
}

TEST_F(ReportPageTest, ApplyStoresTheSelectedFileNameAndTheSettingSelects) {
    Write(QStringLiteral("A.docx"));
    Write(QStringLiteral("B.xlsx"));
    // The case differs from the file on disk, B.xlsx, which is the second entry; falling back to
    // the first would give index 0.
    settings::Put(AppProfile(), settings::kReportTemplate, QStringLiteral("b.XLSX"));
    CReportPage page;
    EXPECT_EQ(page.templates()->currentIndex(), 1) << "matched without regard to case";
    // Selecting the stored entry while the page is built must not count as a change by the user.
    EXPECT_FALSE(page.modified());
    page.templates()->setCurrentIndex(0);
    EXPECT_TRUE(page.modified());
    EXPECT_TRUE(page.OnApply());
    EXPECT_EQ(settings::Get(AppProfile(), settings::kReportTemplate), QStringLiteral("A.docx"));
}

TEST_F(ReportPageTest, CloneTakesTheSourcesExtensionAndOpensTheClone) {
    Write(QStringLiteral("A.docx"));
    Write(QStringLiteral("B.xlsx"));
    CReportPage page;
    // The hook supplies the name in place of the dialog. A.docx is selected, so "Copy." becomes
    // Copy.docx; the trailing dot must not be doubled.
    page.SetCloneNameHookForTesting([](const QString&) { return QStringLiteral("Copy."); });
    page.OnClone();
    // Clone works on the selected entry. With B.xlsx selected the same name gives Copy.xlsx, which
    // does not collide with Copy.docx.
    page.templates()->setCurrentIndex(
        page.templates()->findText(QDir(folder_).filePath(QStringLiteral("B.xlsx"))));
    page.SetCloneNameHookForTesting([](const QString&) { return QStringLiteral("Copy"); });
    page.OnClone();
    EXPECT_EQ(Entries(page), (QStringList{QStringLiteral("A.docx"), QStringLiteral("B.xlsx"),
                                          QStringLiteral("Copy.docx"), QStringLiteral("Copy.xlsx")}));
    EXPECT_EQ(opened_, (QStringList{QDir(folder_).filePath(QStringLiteral("Copy.docx")),
                                    QDir(folder_).filePath(QStringLiteral("Copy.xlsx"))}));
    EXPECT_EQ(QFileInfo(page.templates()->currentText()).fileName(), QStringLiteral("B.xlsx"))
        << "the selection stays";
}

TEST_F(ReportPageTest, CloneNamesAreChecked) {
    Write(QStringLiteral("A.docx"));
    // A null refusal means that the name is accepted; EXPECT_STREQ treats two null pointers as
    // equal. "A" is refused with .docx because A.docx exists, but is free with .xlsx.
    struct Case {
        const char* name;
        const char* extension;
        const char* refusal;
    } cases[] = {{"New", ".docx", nullptr},      {"A", ".docx", "ids_templateexists"},
                 {"a.docx", ".docx", nullptr},   {"A", ".xlsx", nullptr},
                 {"x/y", ".docx", "ids_filenr"}, {"x<y", ".docx", "ids_filenr"},
                 {"q\"", ".docx", "ids_filenr"}, {"..", ".docx", "ids_filenr"}};
    for (const Case& c : cases) {
        const char* refusal =
            CReportNameDlg::Refusal(QString::fromLatin1(c.name), folder_, QString::fromLatin1(c.extension));
        EXPECT_STREQ(refusal, c.refusal) << c.name << c.extension;
    }
    EXPECT_EQ(CReportNameDlg::CompleteName(QStringLiteral("Copy."), QStringLiteral(".docx")),
              QStringLiteral("Copy.docx"));
}

TEST_F(ReportPageTest, DeleteAsksAndAFailedDeleteKeepsTheEntry) {
    Write(QStringLiteral("A.docx"));
    Write(QStringLiteral("B.docx"));
    CReportPage page;
    // Saying no must leave both entries in the list.
    answer_ = false;
    page.OnDelete();
    EXPECT_EQ(Entries(page).size(), 2);
    answer_ = true;
    page.OnDelete();
    EXPECT_EQ(Entries(page), QStringList{QStringLiteral("B.docx")});
    EXPECT_FALSE(QFileInfo::exists(QDir(folder_).filePath(QStringLiteral("A.docx"))));
    EXPECT_FALSE(page.deleteButton()->isEnabled());

    Write(QStringLiteral("C.docx"));
    // A new page reads the folder again and finds B.docx and C.docx. B.docx comes first and is
    // selected, so removing it from the disk makes the next delete fail.
    CReportPage again;
    QFile::remove(QDir(folder_).filePath(QStringLiteral("B.docx"))); // gone behind the page's back
    // The earlier questions were recorded too and would spoil the count below.
    messages_.clear();
    again.OnDelete();
    EXPECT_EQ(Entries(again).size(), 2) << "the entry stays";
    ASSERT_EQ(messages_.size(), 2); // the question, then the failure
}

TEST_F(ReportPageTest, ResetReplacesEveryTemplateByTheDefaultsAfterTheQuestion) {
    Write(QStringLiteral("Mine.docx"));
    // Bears the name of a shipped default, so reset has to replace its content and not just find
    // the name present.
    Write(QStringLiteral("Lumivora.docx"));
    CReportPage page;
    answer_ = false;
    page.OnReset();
    EXPECT_EQ(Entries(page).size(), 2);
    answer_ = true;
    page.OnReset();
    EXPECT_EQ(Entries(page), (QStringList{QStringLiteral("Lumivora.docx"), QStringLiteral("Lumivora.xlsx")}));
    QFile f(QDir(folder_).filePath(QStringLiteral("Lumivora.docx")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A .docx is a zip archive and starts with "PK"; the file from Write starts with "te".
    EXPECT_TRUE(f.read(2) == "PK") << "the shipped template, not the user's file";
}

} // namespace
