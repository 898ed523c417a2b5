// The File formats and Metadata preferences pages: switches that only a click on the check changes
// and that reach the table on Apply, the Options button's rule; the metadata page's copy that Cancel
// drops, its placeholder values, the refused additions (the list's own and the 255th) and the
// rules of Delete.

#include "files/file_format_switches.h"
#include "files/metadata_fields.h"
#include "files/ui/file_formats_page.h"
#include "files/ui/metadata_page.h"
#include "files/ui/metadata_value_dialog.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// An in-memory switch table, so that a test can see what the page hands over and when.
class FakeFormats final : public FileFormatSwitches {
public:
    std::vector<FileFormatSwitch> Rows() const override { return rows; }
    // Switches are matched to rows by position, so the list must not be longer than rows; the
    // index is not checked.
    void SetEnabled(const std::vector<bool>& enabled) override {
        ++applies;
        for (std::size_t i = 0; i < enabled.size(); ++i)
            rows[i].enabled = enabled[i];
    }
    std::vector<FileFormatSwitch> rows;
    int applies = 0;
};

// Each row gets the extension, its upper-case form as the name, no further text, and starts
// switched on: "tif" becomes tif, TIF, empty, true.
FakeFormats Formats(std::initializer_list<const char*> extensions) {
    FakeFormats formats;
    for (const char* ext : extensions)
        formats.rows.push_back(
            {QString::fromLatin1(ext), QString::fromLatin1(ext).toUpper(), QString(), true});
    return formats;
}

// Answers the pages' message boxes with a fixed yes or no and keeps their texts. The hook is
// global and holds this object's address, so the destructor removes it; two of these must not
// overlap, as the first to go would take away the other's hook.
class PageAnswers {
public:
    explicit PageAnswers(bool yes = false) {
        COptionPage::SetMessageHookForTesting([this, yes](const QString& text, QMessageBox::Icon) {
            texts.push_back(text);
            return yes;
        });
    }
    ~PageAnswers() { COptionPage::SetMessageHookForTesting(nullptr); }
    std::vector<QString> texts;
};

// Finds a built-in field's row through the row id, which for such fields is the address of the
// key, not its text. Gives -1 when the page does not show the field, so callers check before using
// the row.
int RowOf(const CMetadataPage& page, const char* key) {
    for (int row = 0; row < page.list()->topLevelItemCount(); ++row)
        if (page.RowId(row) == reinterpret_cast<std::uintptr_t>(TheMetadataFieldList().FindField(key).key))
            return row;
    return -1;
}

} // namespace

TEST(FileFormatsPage, AClickBesideTheCheckOnlySelectsAndApplyHandsTheSwitchesOver) {
    FakeFormats formats = Formats({"tif", "gif", "tft"});
    // The page works on this table until Apply, so the table is declared first and outlives it.
    CFilefmtPage page(&formats, false);
    page.resize(500, 300);
    // The page is shown at a fixed size so that the cell has a real rectangle to aim the clicks
    // at.
    page.show();
    QTreeWidget* list = page.list();
    QTreeWidgetItem* gif = list->topLevelItem(1);
    const QRect cell = list->visualRect(list->model()->index(1, CFilefmtPage::kSwitchColumn));
    // Two pixels inside the right edge is still within the switch column but clear of the centred
    // check.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 2, cell.center().y()));
    EXPECT_TRUE(gif->isSelected());
    EXPECT_EQ(page.enabledCopy(), (std::vector<bool>{true, true, true})) << "beside the check: only selected";
    EXPECT_FALSE(page.modified());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center()); // on the centred check
    EXPECT_EQ(gif->checkState(CFilefmtPage::kSwitchColumn), Qt::Unchecked);
    EXPECT_EQ(page.enabledCopy(), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(page.modified());
    EXPECT_TRUE(formats.rows[1].enabled) << "the table waits for Apply";
    EXPECT_TRUE(page.OnApply());
    EXPECT_FALSE(formats.rows[1].enabled);
}

TEST(FileFormatsPage, OptionsNeedsOneRowWithADialog) {
    struct Case {
        bool astronomy;
        std::vector<int> selected;
        bool enabled;
    };
    // Without astronomy the rows are tif, gif, tft: rows 0 and 2 have options and gif has none,
    // and selecting 0 and 2 together turns the button off although each has a dialog. With
    // astronomy the rows are ser, fits, gif, fit, so row 2 is off and row 3 on.
    const Case cases[] = {{false, {0}, true},     {false, {1}, false}, {false, {2}, true},
                          {false, {0, 2}, false}, {true, {2}, false},  {true, {3}, true}};
    for (const Case& c : cases) {
        FakeFormats formats =
            c.astronomy ? Formats({"ser", "fits", "gif", "fit"}) : Formats({"tif", "gif", "tft"});
        CFilefmtPage page(&formats, c.astronomy);
        for (int row : c.selected)
            page.list()->topLevelItem(row)->setSelected(true);
        EXPECT_EQ(page.optionsButton()->isEnabled(), c.enabled) << c.astronomy << " " << c.selected.size();
    }
    FakeFormats formats = Formats({"tif", "gif"});
    CFilefmtPage page(&formats, false);
    QString opened;
    // The hook receives the extension in place of the dialog being opened, which shows that the
    // click acts on the selected row.
    page.SetOptionsHookForTesting([&](const QString& ext) { opened = ext; });
    page.list()->topLevelItem(0)->setSelected(true);
    page.optionsButton()->click();
    EXPECT_EQ(opened, u"tif");
}

// Starts each test with an empty profile and a newly built field list, as both are global and an
// applied value would otherwise reach the next test.
class MetadataPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile must be emptied before Fresh, because Initialize reads stored values back
        // from it.
        for (const QString& section : AppProfile().Sections())
            AppProfile().RemoveSection(section);
        Fresh(true);
    }
    // The list as start-up makes it (Initialize adds to what is there).
    static void Fresh(bool astronomy) {
        TheMetadataFieldList() = MetadataFieldList{};
        TheMetadataFieldList().Initialize(astronomy);
    }
};

TEST_F(MetadataPageTest, MicroscopeShowsItsFieldsOnlyAndNoAddRow) {
    Fresh(false);
    CMetadataPage page(false);
    int shown = 0;
    // The expected count comes from the field table itself, so adding a field does not break the
    // test.
    for (const MetadataField& field : TheMetadataFieldList().builtIn())
        shown += field.microscope ? 1 : 0;
    EXPECT_EQ(page.list()->topLevelItemCount(), shown);
    EXPECT_EQ(page.enabledColumn(), 1);
    // Id 0 belongs to the row for adding a field, so a last row with another id means that row is
    // absent.
    EXPECT_NE(page.RowId(page.list()->topLevelItemCount() - 1), 0u);
}

TEST_F(MetadataPageTest, CancelLeavesTheListAndApplyStoresIt) {
    // A temporary page supplies the row number; it holds for the later pages because they are
    // built from the same list in the same mode.
    const int row = RowOf(CMetadataPage(true), "copyright");
    ASSERT_GE(row, 0);
    const bool enabledBefore = TheMetadataFieldList().FindField("copyright").enabled;
    {
        CMetadataPage page(true);
        // The first hook stands for the value editor and the second for the dialog that adds a
        // keyword, which is not needed here.
        page.SetDialogHooksForTesting([](const QString&, const QString&) { return QStringLiteral("Lab 4"); },
                                      nullptr);
        // Both changes go to the page's own copy. The block then ends without OnApply, which is
        // what Cancel amounts to.
        page.ToggleEnabled(row);
        page.EditRow(row);
        EXPECT_EQ(page.edited().FindField("copyright").value, u"Lab 4");
    } // cancelled
    EXPECT_EQ(TheMetadataFieldList().FindField("copyright").enabled, enabledBefore);
    EXPECT_NE(TheMetadataFieldList().FindField("copyright").value, u"Lab 4");

    CMetadataPage page(true);
    page.SetDialogHooksForTesting([](const QString&, const QString&) { return QStringLiteral("Lab 4"); },
                                  nullptr);
    page.EditRow(row);
    EXPECT_TRUE(page.modified());
    EXPECT_TRUE(page.OnApply());
    EXPECT_EQ(TheMetadataFieldList().FindField("copyright").value, u"Lab 4");
    Fresh(true); // read back from the profile
    EXPECT_EQ(TheMetadataFieldList().FindField("copyright").value, u"Lab 4");
}

// The Latitude row's value editor reads the text as the writers do: a value beyond the pole is
// said to be out of range, and a hemisphere letter before the degrees is taken.
TEST_F(MetadataPageTest, LatitudeIsReadAsTheWritersReadIt) {
    Fresh(false);
    CMetadataPage page(false);
    const int row = RowOf(page, "latitude");
    ASSERT_GE(row, 0);
    QString refusal;
    bool stayedOpen = false;
    // EditRow does not return while its modal dialog is open, so the steps are queued beforehand
    // and run inside the dialog's own event loop.
    QTimer::singleShot(0, &page, [&] {
        auto* dialog = qobject_cast<CEditDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The error is caught as text; a real message box would wait for a click that never comes.
        dialog->showError = [&refusal](QWidget*, const QString& text) { refusal = text; };
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("1039"));
        // Latitude ends at 90, so 95 can be read as a number but is refused.
        edit->setText(QStringLiteral("95"));
        dialog->accept();
        // Recorded between the two accepts, since the second one closes the dialog.
        stayedOpen = dialog->isVisible();
        edit->setText(QStringLiteral("S12.5"));
        dialog->accept();
    });
    page.EditRow(row);
    EXPECT_EQ(refusal, lngx_string("ids_outofrange"));
    EXPECT_TRUE(stayedOpen);
    // The text is kept as it was typed; only reading it turns the letter S into a minus sign,
    // giving -12.5.
    EXPECT_EQ(page.edited().FindField("latitude").value, u"S12.5");
    double degrees = 0;
    ASSERT_TRUE(ParseLatLong(page.edited().FindField("latitude").value, true, &degrees));
    EXPECT_DOUBLE_EQ(degrees, -12.5);
}

TEST_F(MetadataPageTest, AnAutomaticValueIsNotEdited) {
    CMetadataPage page(true);
    const int row = RowOf(page, "model");
    // The rest means something only while this field is automatic, so that is asserted first.
    ASSERT_TRUE(TheMetadataFieldList().FindField("model").IsAutomatic());
    // The row shows a placeholder in brackets where the value would stand.
    EXPECT_TRUE(page.list()->topLevelItem(row)->text(page.valueColumn()).startsWith(u'['));
    int asked = 0;
    page.SetDialogHooksForTesting(
        [&](const QString&, const QString&) {
            ++asked;
            return QStringLiteral("x");
        },
        nullptr);
    // The hook counts its calls, so 0 below proves that the editor was never offered, not merely
    // that its answer was dropped.
    page.EditRow(row);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(page.modified());
}

TEST_F(MetadataPageTest, RefusedAdditionsChangeNothingAndThe255thIsRefusedWithAMessage) {
    PageAnswers answers;
    CMetadataPage page(true);
    const int rows = page.list()->topLevelItemCount();
    // The row for adding stands last and carries id 0; editing it asks for a new keyword instead
    // of a value.
    const int addRow = rows - 1;
    EXPECT_EQ(page.RowId(addRow), 0u);
    // An empty name and INSTRUME are both refused without a message; the check that no texts were
    // recorded comes further down and covers these two as well.
    for (const char* name : {"", "INSTRUME"}) {
        page.SetDialogHooksForTesting(nullptr, [name] {
            return NewMetadataKeyword{QString::fromLatin1(name), "1", "str"};
        });
        page.EditRow(addRow);
        EXPECT_EQ(page.list()->topLevelItemCount(), rows) << name;
        EXPECT_FALSE(page.modified());
    }
    int next = 0;
    page.SetDialogHooksForTesting(nullptr, [&next] {
        // Counts how often the dialog is asked and makes each name unique, K0, K1 and so on, so no
        // addition is refused as a duplicate.
        return NewMetadataKeyword{QStringLiteral("K%1").arg(next++), "1", "int"};
    });
    for (int i = 0; i < MetadataFieldList::kMaxCustomFields; ++i)
        page.EditRow(page.list()->topLevelItemCount() - 1);
    EXPECT_EQ(int(page.edited().custom().size()), MetadataFieldList::kMaxCustomFields);
    EXPECT_TRUE(answers.texts.empty());
    page.EditRow(page.list()->topLevelItemCount() - 1);
    EXPECT_EQ(int(page.edited().custom().size()), MetadataFieldList::kMaxCustomFields);
    EXPECT_EQ(answers.texts.size(), 1u) << "the 255th is refused with a message";
    EXPECT_EQ(next, MetadataFieldList::kMaxCustomFields) << "without asking for it";

    // A copy of the full list is tried directly, without the page, to show that the limit does not
    // rest on the page alone.
    MetadataFieldList full = page.edited();
    EXPECT_FALSE(full.AddCustomField(QStringLiteral("LAST"), QStringLiteral("1"), "int", true))
        << "the list itself holds no 255th, however it is asked";
}

TEST_F(MetadataPageTest, DeleteTakesOneUserFieldAfterYes) {
    // The two fields go into the global list before a page is made, because a page copies the list
    // when it is built.
    TheMetadataFieldList().AddCustomField(QStringLiteral("MINE"), QStringLiteral("1"), "int", true);
    TheMetadataFieldList().AddCustomField(QStringLiteral("OURS"), QStringLiteral("2"), "int", true);
    // Neither round applies its changes, so the second page starts again with both fields.
    for (const bool yes : {false, true}) {
        PageAnswers answers(yes);
        CMetadataPage page(true);
        const int last = page.list()->topLevelItemCount() - 1;
        // The last row is the one for adding, OURS stands just before it and MINE before that,
        // hence last - 2.
        const int mine = last - 2;
        // User fields are numbered from 1 in their row ids, so MINE, added first, has 1.
        ASSERT_EQ(page.RowId(mine), 1u);
        const auto select = [&](std::initializer_list<int> rows) {
            page.list()->clearSelection();
            for (int row : rows)
                page.list()->topLevelItem(row)->setSelected(true);
        };
        // Three selections that must not delete: a built-in field, the adding row, and two user
        // fields at once.
        for (const auto& rows : {std::initializer_list<int>{0}, {last}, {mine, mine + 1}}) {
            select(rows);
            page.DeleteSelected();
            EXPECT_EQ(page.edited().custom().size(), 2u);
        }
        EXPECT_TRUE(answers.texts.empty()) << "nothing asked for those";
        select({mine});
        page.DeleteSelected();
        // The question is asked once whatever the answer; only yes removes the field, leaving OURS
        // as the sole entry.
        EXPECT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(page.edited().custom().size(), yes ? 1u : 2u);
        if (yes) {
            EXPECT_EQ(page.edited().custom().front().name, u"OURS");
            EXPECT_TRUE(page.modified());
        }
    }
}
