// Every text the program can show has English words: each text key the code names has a text in
// the shipped table, and the running program's menus, toolbar, tab menu, toolbar customisation and
// preference pages (the metadata rows among them) show no raw key and no command by its number.

#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/preferences_command.h"
#include "mainframe/ui/preferences_sheet.h"
#include "mainframe/ui/toolbar_customize_dlg.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <set>

namespace {

// What a menu entry or list item shows: the words, without the mnemonic and the shortcut.
QString Shown(QString text) {
    text.remove(u'&');
    return text.section(u'\t', 0, 0).trimmed();
}
// A text key shown as it is.
bool IsKey(const QString& text) {
    static const QRegularExpression key(QStringLiteral(R"(^(ids|mnu|IDD)_[A-Za-z0-9_.%]*$)"));
    return key.match(Shown(text)).hasMatch();
}
// A command shown by its number (where commands are listed, a number is never their name).
bool IsNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\d+$)"));
    return number.match(Shown(text)).hasMatch();
}

// The column header a table or tree shows; lists have none.
const QHeaderView* ColumnHeader(const QAbstractItemView& view) {
    if (auto* table = qobject_cast<const QTableView*>(&view))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->header();
    return nullptr;
}

// The text keys the program's sources name: every "ids_..." literal and the literal first argument
// of each text lookup, leaving out patterns that are completed at run time ("ids_zoom%1").
std::set<QString> KeysNamedInTheSources() {
    static const QRegularExpression idsLiteral(QStringLiteral(R"re("(ids_[A-Za-z0-9_]+)")re"));
    static const QRegularExpression lookup(
        QStringLiteral(R"re(lngx_(?:string|format)\(\s*(?:QStringLiteral\()?"([^"%]+)")re"));
    std::set<QString> keys;
    QDirIterator files(QStringLiteral(SCOPE_SOURCE_DIR "/src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(f.readAll());
        for (const QRegularExpression* re : {&idsLiteral, &lookup})
            for (auto it = re->globalMatch(code); it.hasNext();)
                keys.insert(it.next().captured(1));
    }
    return keys;
}

TEST(ShownTextKeys, EveryKeyTheSourcesNameHasAnEnglishText) {
    lngx_init(QStringLiteral(SCOPE_SOURCE_DIR "/resources/lang"), QStringLiteral("en"));
    const std::set<QString> keys = KeysNamedInTheSources();
    EXPECT_GT(keys.size(), 1000u) << "the walk found the sources";
    for (const char* known :
         {"ids_model", "ids_fitsdateobs", "ids_even", "ids_extraforfile", "ids_copyright"})
        EXPECT_TRUE(keys.count(QString::fromLatin1(known))) << known;
    for (const QString& key : keys)
        EXPECT_NE(lngx_string(key), key) << "no English text: " << key.toStdString();
    // The metadata row of the copyright field describes the field; the About box says its own sentence.
    EXPECT_EQ(lngx_string("ids_copyright"), QStringLiteral("Copyright"));
    lngx_init(QString(), QString());
}

class ShownTextsTest : public MainAppFixture, public ::testing::WithParamInterface<bool> {
protected:
    ShownTextsTest() : MainAppFixture("ShownTextsTest", false) { astronomy_ = GetParam(); }
    void SetUp() override {
        MainAppFixture::SetUp();
        ASSERT_TRUE(StartApplication());
    }

    // Commands (menus, toolbar, the customisation lists) are checked for numbers too; values on
    // pages may well be numbers.
    void ExpectNoRawText(const QString& text, const QString& where, bool commands = true) {
        EXPECT_FALSE(IsKey(text) || (commands && IsNumber(text)))
            << where.toStdString() << " shows \"" << text.toStdString() << "\"";
    }
    void WalkMenu(const QMenu& menu, const QString& where) {
        for (QAction* a : menu.actions()) {
            if (a->isSeparator())
                continue;
            ExpectNoRawText(a->text(), where);
            if (a->menu())
                WalkMenu(*a->menu(), where + u'>' + a->text());
        }
    }
    // Every text a window's widgets show: labels, buttons, group titles, list, table and tree
    // items, column headers, box entries and tab names.
    void WalkWidgets(const QWidget& root, const QString& where, bool commands) {
        for (const QWidget* w : root.findChildren<QWidget*>()) {
            if (auto* l = qobject_cast<const QLabel*>(w))
                ExpectNoRawText(l->text(), where, commands);
            else if (auto* b = qobject_cast<const QAbstractButton*>(w))
                ExpectNoRawText(b->text(), where, commands);
            else if (auto* g = qobject_cast<const QGroupBox*>(w))
                ExpectNoRawText(g->title(), where, commands);
            else if (auto* c = qobject_cast<const QComboBox*>(w))
                for (int i = 0; i < c->count(); ++i)
                    ExpectNoRawText(c->itemText(i), where, commands);
            else if (auto* t = qobject_cast<const QTabWidget*>(w))
                for (int i = 0; i < t->count(); ++i)
                    ExpectNoRawText(t->tabText(i), where, commands);
            if (auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
                const QAbstractItemModel& m = *view->model();
                if (const QHeaderView* header = ColumnHeader(*view); header && header->isVisible())
                    for (int c = 0; c < m.columnCount(); ++c)
                        ExpectNoRawText(m.headerData(c, Qt::Horizontal).toString(), where, commands);
                WalkRows(m, QModelIndex(), where, commands);
            }
        }
    }
    void WalkRows(const QAbstractItemModel& m, const QModelIndex& parent, const QString& where,
                  bool commands) {
        for (int r = 0; r < m.rowCount(parent); ++r)
            for (int c = 0; c < m.columnCount(parent); ++c) {
                const QModelIndex cell = m.index(r, c, parent);
                ExpectNoRawText(m.data(cell).toString(), where, commands);
                if (c == 0 && m.hasChildren(cell))
                    WalkRows(m, cell, where, commands);
            }
    }
};

TEST_P(ShownTextsTest, MenusToolbarAndTabMenuShowWordsNotKeysOrNumbers) {
    PostScopeMessage(&main(), msg::MSG_OPEN_DIB, 0, 0,
                     MakePayload(std::make_unique<PackedDib>(testsupport::RandomDib(64, 48, 24, 3))));
    testsupport::Pump();
    ASSERT_FALSE(main().mdiArea()->subWindowList().isEmpty());
    main().mdiArea()->setActiveSubWindow(main().mdiArea()->subWindowList().front());
    main().RefreshCommandStates();

    for (QAction* top : main().menuBar()->actions()) {
        ExpectNoRawText(top->text(), QStringLiteral("menu bar"));
        if (top->menu()) {
            emit top->menu()->aboutToShow(); // menus filled when they open
            WalkMenu(*top->menu(), top->text());
        }
    }
    for (QAction* a : main().mainToolBar()->actions()) {
        if (a->isSeparator())
            continue;
        ExpectNoRawText(a->text(), QStringLiteral("toolbar"));
        ExpectNoRawText(a->toolTip(), QStringLiteral("toolbar tooltip"));
        if (auto* button = qobject_cast<QToolButton*>(main().mainToolBar()->widgetForAction(a));
            button && button->menu())
            WalkMenu(*button->menu(), QStringLiteral("toolbar drop-down"));
    }
    const std::unique_ptr<QMenu> tabMenu = main().TabContextMenu();
    ASSERT_NE(tabMenu, nullptr);
    EXPECT_FALSE(tabMenu->actions().isEmpty());
    WalkMenu(*tabMenu, QStringLiteral("tab menu"));

    Run(cmd::ID_CUSTOMIZE_TOOLBAR);
    auto* customize = main().findChild<CMFCToolBarsCustomizeDialogEx*>();
    ASSERT_NE(customize, nullptr);
    for (int row = 0; row < customize->categories()->count(); ++row) {
        customize->categories()->setCurrentRow(row);
        WalkWidgets(*customize,
                    QStringLiteral("Customize Toolbar, ") + customize->categories()->item(row)->text(), true);
    }
    EXPECT_GT(customize->buttons()->count(), 5);
    customize->close();
}

TEST_P(ShownTextsTest, EveryPreferencePageShowsWordsNotKeys) {
    int pages = 0;
    SetPreferencesSheetHookForTesting([&](CPreferencesSheet& sheet) {
        for (int i = 0; i < sheet.pageCount(); ++i) {
            QWidget* page = sheet.page(i);
            ASSERT_NE(page, nullptr) << sheet.captionKey(i).toStdString();
            ++pages;
            WalkWidgets(*page, sheet.captionKey(i), false);
        }
        WalkWidgets(sheet, QStringLiteral("preferences"), false);
        sheet.reject();
    });
    Run(cmd::ID_PREFERENCES);
    SetPreferencesSheetHookForTesting(nullptr);
    EXPECT_GT(pages, 5);
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, ShownTextsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Astronomy" : "Microscope"; });

} // namespace
