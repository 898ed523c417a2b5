// The astronomy Target and Batch Record pages: a duplicate name is refused, Up and Down stop at the
// ends, an unchanged list applied writes nothing, a damaged import keeps the names; the batch
// numbers are checked at their ends and an empty field is no number.

#include "camera/target_file.h"
#include "camera/ui/astronomy_targets.h"
#include "camera/ui/batch_record_page.h"
#include "camera/ui/integer_entry.h"
#include "camera/ui/target_page.h"
#include "mainframe/main_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/app_bench.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Catches the option pages' messages for as long as it lives, so no message box opens and blocks
// the test. The hook is static and captures this object, so the destructor has to take it out
// again.
class PageMessages {
public:
    PageMessages() {
        COptionPage::SetMessageHookForTesting([this](const QString& text, QMessageBox::Icon) {
            // The false handed back is the answer the page gets to its message.
            texts.push_back(text);
            return false;
        });
    }
    ~PageMessages() { COptionPage::SetMessageHookForTesting(nullptr); }
    std::vector<QString> texts;
};

std::vector<QString> Names(std::initializer_list<const char*> names) {
    std::vector<QString> out;
    for (const char* name : names)
        out.push_back(QString::fromLatin1(name));
    return out;
}

// The old selection is cleared first, so that exactly one row is selected when Up, Down or Remove
// acts on it.
void Select(CTargetPage& page, int row) {
    page.list()->clearSelection();
    page.list()->topLevelItem(row)->setSelected(true);
}

} // namespace

TEST(TargetPage, AddsTrimmedNamesAndRefusesADuplicate) {
    PageMessages messages;
    QTemporaryDir dir;
    AstronomyTargetService service(&TheMainHost());
    service.SetFilePath(dir.filePath(QStringLiteral("targets.tgt")));
    // The service must have its names before the page is built, since the page starts from the
    // service's list.
    service.Apply(Names({"M31", "M42"}));
    CTargetPage page(&service);
    page.Add(QStringLiteral("M31"));
    EXPECT_EQ(page.names(), Names({"M31", "M42"}));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.texts[0].contains(u"M31"));
    // A refused name must not count as an edit.
    EXPECT_FALSE(page.modified());
    // Stands in for the name dialog; the blanks around the name show that the page trims what it
    // is given.
    page.SetDialogHooksForTesting([] { return QStringLiteral("  NGC 7000 "); }, nullptr);
    page.button(1175)->click();
    EXPECT_EQ(page.names(), Names({"M31", "M42", "NGC 7000"}));
    // The first column is the position counted from one, so row 2 shows 3.
    EXPECT_EQ(page.list()->topLevelItem(2)->text(0), u"3");
    EXPECT_TRUE(page.modified());
}

// OK depends on the trimmed text: three blanks leave nothing and keep it disabled, while " Vega "
// enables it and comes back as "Vega".
TEST(TargetPage, NameDialogTakesNoBlankName) {
    CTargetNameDlg dialog;
    dialog.edit()->setText(QStringLiteral("   "));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.edit()->setText(QStringLiteral(" Vega "));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.name(), u"Vega");
}

TEST(TargetPage, UpAndDownStopAtTheEnds) {
    AstronomyTargetService service(&TheMainHost());
    QTemporaryDir dir;
    service.SetFilePath(dir.filePath(QStringLiteral("targets.tgt")));
    service.Apply(Names({"A", "B", "C"}));
    CTargetPage page(&service);
    EXPECT_FALSE(page.button(1346)->isEnabled()) << "nothing selected";
    Select(page, 0);
    EXPECT_TRUE(page.button(1346)->isEnabled());
    // Called directly, past the button, so the page itself has to stop at the top row and leave
    // the list unmodified.
    page.MoveSelected(-1);
    EXPECT_EQ(page.names(), Names({"A", "B", "C"}));
    EXPECT_FALSE(page.modified());
    Select(page, 2);
    page.MoveSelected(1);
    EXPECT_EQ(page.names(), Names({"A", "B", "C"}));
    // C goes from row 2 to row 1, which turns A, B, C into A, C, B. The selection has to follow
    // the name, because the removal below acts on whatever is selected.
    page.MoveSelected(-1);
    EXPECT_EQ(page.names(), Names({"A", "C", "B"}));
    EXPECT_EQ(page.list()->selectedItems().value(0), page.list()->topLevelItem(1))
        << "the moved name stays selected";
    page.RemoveSelected();
    EXPECT_EQ(page.names(), Names({"A", "B"}));
    // The selection went with the removed row, so this button has nothing to act on.
    EXPECT_FALSE(page.button(1343)->isEnabled());
}

TEST(TargetPage, ApplyingAnUnchangedListWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("targets.tgt"));
    AstronomyTargetService service(&TheMainHost());
    service.SetFilePath(path);
    service.Apply(Names({"A", "B"}));
    // With the file deleted, a needless write would show itself by bringing it back.
    ASSERT_TRUE(QFile::remove(path));
    CTargetPage page(&service);
    EXPECT_TRUE(page.OnApply());
    EXPECT_FALSE(QFileInfo::exists(path)) << "unchanged: no file written";
    // From here the list differs from the service's, so applying writes the file and updates the
    // service too.
    page.Add(QStringLiteral("C"));
    EXPECT_TRUE(page.OnApply());
    std::vector<QString> stored;
    ASSERT_TRUE(ReadTargetFile(path, &stored));
    EXPECT_EQ(stored, Names({"A", "B", "C"}));
    EXPECT_EQ(service.Names(), Names({"A", "B", "C"}));
}

TEST(TargetPage, ImportGoesThroughTheBoundedReaderAndADamagedFileKeepsTheNames) {
    PageMessages messages;
    QTemporaryDir dir;
    AstronomyTargetService service(&TheMainHost());
    service.SetFilePath(dir.filePath(QStringLiteral("targets.tgt")));
    service.Apply(Names({"A"}));
    CTargetPage page(&service);

    const QString good = dir.filePath(QStringLiteral("good.tgt"));
    ASSERT_TRUE(WriteTargetFile(good, Names({"X", "Y"})));
    QByteArray bytes = TargetFileBytes(Names({"X", "Y"}));
    // The count is stored low byte first behind the 16-byte tag. Setting its two low bytes turns 2
    // into 65535, far more names than the file has bytes for.
    bytes[16] = char(0xFF); // a name count the bytes cannot hold
    bytes[17] = char(0xFF);
    const QString damaged = dir.filePath(QStringLiteral("damaged.tgt"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    page.Import(damaged);
    // The failed import leaves the page's names alone and gives one message naming the file.
    EXPECT_EQ(page.names(), Names({"A"}));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.texts[0].contains(damaged));
    // The file hook is told whether the dialog is for saving; it offers the good file for opening
    // and an empty path for saving.
    page.SetDialogHooksForTesting(nullptr, [&](bool save) { return save ? QString() : good; });
    page.button(1334)->click();
    EXPECT_EQ(page.names(), Names({"X", "Y"}));
    EXPECT_FALSE(page.modified()) << "an import alone does not enable Apply";

    const QString exported = dir.filePath(QStringLiteral("out.tgt"));
    // Writes the names the page shows, here the imported ones that were never applied.
    page.Export(exported);
    std::vector<QString> read;
    ASSERT_TRUE(ReadTargetFile(exported, &read));
    EXPECT_EQ(read, Names({"X", "Y"}));
}

// The accepted ranges are 2 to 10000 for the number and 0 to 36000 for the interval, ends
// included. Each refused row has one bad field beside a good one, so the refusal can be traced to
// that field.
TEST(BatchRecordPage, ChecksBothNumbersAtTheirEnds) {
    PageMessages messages;
    AppBench::ClearProfile();
    struct Case {
        const char* number;
        const char* interval;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"1", "10", false, "ids_outofrange"},
        {"10001", "10", false, "ids_outofrange"},
        {"2", "36000", true, nullptr},
        {"10000", "36001", false, "ids_outofrange"},
        {"", "10", false, "ids_integerinvalid"},
        {"5", "", false, "ids_integerinvalid"},
        {"5", "abc", false, "ids_integerinvalid"},
        {"7", "0", true, nullptr},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        // A new page for each case, so text typed for the case before cannot carry over.
        CBatchRecordDlg page;
        page.number()->edit()->setText(QString::fromLatin1(c.number));
        page.interval()->edit()->setText(QString::fromLatin1(c.interval));
        EXPECT_EQ(page.OnApply(), c.accepted) << c.number << " " << c.interval;
        // An accepted pair gives no message and a refused one exactly one, even though the page
        // has two fields.
        EXPECT_EQ(messages.texts.size(), c.accepted ? 0u : 1u);
        if (c.accepted) {
            // Read back from the profile, to show that OnApply stored the numbers and did not
            // merely accept them.
            EXPECT_EQ(settings::Get(AppProfile(), settings::kBatchRecordCount),
                      QString::fromLatin1(c.number).toInt());
            EXPECT_EQ(settings::Get(AppProfile(), settings::kBatchRecordInterval),
                      QString::fromLatin1(c.interval).toInt());
        }
    }
}

TEST(BatchRecordPage, ShowsTheStoredValuesClamped) {
    AppBench::ClearProfile();
    // Both values lie outside their ranges and are written by section and key, past the page's own
    // check. The page has to show 1 as 2 and 50000 as 36000.
    AppProfile().WriteInt(QStringLiteral("BatchRecord"), QStringLiteral("Number"), 1);
    AppProfile().WriteInt(QStringLiteral("BatchRecord"), QStringLiteral("Inteval"), 50000);
    CBatchRecordDlg page;
    EXPECT_EQ(page.number()->edit()->text(), u"2");
    EXPECT_EQ(page.interval()->edit()->text(), u"36000");
    // A step up at the upper end stays there, while the number, clamped to its lower end, still
    // steps from 2 to 3.
    page.interval()->Step(1);
    EXPECT_EQ(page.interval()->edit()->text(), u"36000");
    page.number()->Step(1);
    EXPECT_EQ(page.number()->edit()->text(), u"3");
}
