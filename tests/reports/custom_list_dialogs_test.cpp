// The custom column and row dialogs: adding with a fresh guid, the refused names, deleting.

#include "measure/model/column_layout.h"
#include "reports/scripting/ui/custom_list_dialogs.h"
#include "sdk/lngx/lngx.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Refusal returns nullptr for a usable name and otherwise the key of the message to show. The
// match is exact, so "ratio" passes beside "Ratio".
TEST(CustomListDialogs, NamesEqualToEntriesOrBuiltInCaptionsAreRefused) {
    const QStringList taken{QStringLiteral("Ratio")};
    const QString widthCaption = lngx_string(BuiltInColumnCaptionKey(10));
    // With an empty caption the checks below would no longer test a built-in name.
    ASSERT_FALSE(widthCaption.isEmpty());
    EXPECT_STREQ(CCustomNameDlg::Refusal(QStringLiteral("Ratio"), taken), "ids_customnametaken");
    EXPECT_EQ(CCustomNameDlg::Refusal(QStringLiteral("ratio"), taken), nullptr) << "letter case counts";
    EXPECT_STREQ(CCustomNameDlg::Refusal(widthCaption, {}), "ids_customnametaken");
    // The added "x" keeps the name different from the caption even if the caption has no
    // lower-case letters.
    EXPECT_EQ(CCustomNameDlg::Refusal(widthCaption.toUpper() + QStringLiteral("x"), {}), nullptr);
}

TEST(CustomListDialogs, ColumnsAreAddedAndDeletedInTheWorkingList) {
    // The dialog edits this list in place, so the results are read from it without accepting the
    // dialog.
    std::list<CustomColumn> working{{"11111111-1111-1111-1111-111111111111", QStringLiteral("First"), false}};
    CColtypeDlg dialog(working);
    EXPECT_EQ(dialog.list()->count(), 1);
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    // The hook supplies the name in place of the prompt. OnAdd still applies the refusal rules to
    // it, as the second hook shows.
    dialog.SetNameHookForTesting([](const QStringList&) { return QStringLiteral("Second"); });
    dialog.OnAdd();
    dialog.SetNameHookForTesting([](const QStringList&) { return QStringLiteral("First"); }); // refused
    dialog.OnAdd();
    ASSERT_EQ(working.size(), 2u);
    EXPECT_EQ(working.back().name, QStringLiteral("Second"));
    // 32 hexadecimal digits and four hyphens, so the guid is stored without braces.
    EXPECT_EQ(working.back().guid.size(), 36u);
    EXPECT_EQ(QString::fromStdString(working.back().guid),
              QString::fromStdString(working.back().guid).toLower());
    dialog.list()->setCurrentRow(0);
    EXPECT_TRUE(dialog.deleteButton()->isEnabled());
    dialog.OnDelete();
    ASSERT_EQ(working.size(), 1u);
    EXPECT_EQ(working.front().name, QStringLiteral("Second"));
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
}

TEST(CustomListDialogs, RowsUseTheSameRules) {
    std::list<CustomRow> working;
    CRowtypeDlg dialog(working);
    // A built-in column caption is refused as a row name too.
    dialog.SetNameHookForTesting([](const QStringList&) { return lngx_string(BuiltInColumnCaptionKey(10)); });
    dialog.OnAdd();
    EXPECT_TRUE(working.empty());
    dialog.SetNameHookForTesting([](const QStringList&) { return QStringLiteral("Sum"); });
    dialog.OnAdd();
    ASSERT_EQ(working.size(), 1u);
    dialog.list()->setCurrentRow(0);
    dialog.OnDelete();
    EXPECT_TRUE(working.empty());
}

} // namespace
