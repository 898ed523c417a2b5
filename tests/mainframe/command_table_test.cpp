/*
 * Checks how menus, toolbar and their texts come out of tables of declarations. Menu entries go
 * through MergeMenuTables, which gives a tree that Shape turns into a string and Collect into a
 * set of ids. Toolbar slots go through ToolbarEntriesOf and MergeToolbarTables, which gives a flat
 * list of ids with 0 for a separator. Both merges run on small made-up tables and on the window's
 * own, for either configuration. The loaded texts are shared by the whole process, so a test that
 * looks texts up loads its own table first.
 */
#include "mainframe/command_table.h"
#include "mainframe/menu_merge.h"
#include "mainframe/toolbar_merge.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Gathers the ids of commands at any depth. An item with children adds theirs and not its own, and
// separators drop out because their id is 0.
void Collect(const std::vector<MenuItemDef>& items, std::set<unsigned>* ids) {
    for (const MenuItemDef& i : items) {
        if (!i.children.empty())
            Collect(i.children, ids);
        else if (i.id)
            ids->insert(i.id);
    }
}

// A menu as one line: command ids, "-" for a separator, "key(...)" for a submenu.
std::string Shape(const std::vector<MenuItemDef>& items) {
    std::string out;
    for (const MenuItemDef& i : items) {
        if (!out.empty())
            out += ' ';
        // The key is tested before the id, because a submenu may have id 0 too and would otherwise
        // pass for a separator. A star after an id marks a command that can be checked.
        if (i.key)
            out += std::string(i.key) + '(' + Shape(i.children) + ')';
        else if (i.id == 0)
            out += '-';
        else
            out += std::to_string(i.id) + (i.checkable ? "*" : "");
    }
    return out;
}

TEST(CommandTable, SkeletonHoldsTheWindowsMenus) {
    for (bool astronomy : {false, true}) {
        // The window's table is merged alone, without any module's entries, and must give the same
        // five menus in both configurations.
        const std::vector<MenuItemDef> menus = MergeMenuTables(FrameMenuTable(), astronomy);
        std::vector<std::string> keys;
        for (const MenuItemDef& top : menus)
            keys.emplace_back(top.key);
        // Edit holds the image windows' commands only: without their module it has no entries.
        EXPECT_EQ(keys, (std::vector<std::string>{"mnu_file", "mnu_view", "mnu_options", "mnu_window",
                                                  "mnu_help"}));
    }
}

using G = MenuGroup;

// One table, the configuration to merge it for and the menu expected, written as Shape writes it.
struct MergeCase {
    const char* what;
    std::vector<MenuEntry> table;
    bool astronomy;
    std::string shape;
};

// A menu titled by the configuration, with an entry of one configuration only, and an entry of a menu
// that is nowhere.
std::vector<MenuEntry> CameraLikeTable() {
    // Both bar entries open the menu "cam", but the second gives it the title "capture" in
    // astronomy. The other entries hang on "cam" in either case, so the title must not be used to
    // find them. Command 2 is missing in astronomy and its group with it, which leaves one
    // separator: "capture(1 - 3)".
    return {{kMenuBar, G::BarCamera, 0, 0, MenuShown::Microscope, "cam"},
            {kMenuBar, G::BarCamera, 0, 0, MenuShown::Astronomy, "cam", "capture"},
            {"cam", G::CameraCapture, 10, 1},
            {"cam", G::CameraOverlay, 10, 2, MenuShown::Microscope},
            {"cam", G::CameraDevice, 10, 3},
            {"lost", G::FileOpen, 10, 4}};
}

class MenuMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MenuMergeTest, MergesAtGroups) {
    const MergeCase& c = GetParam();
    EXPECT_EQ(Shape(MergeMenuTables(c.table, c.astronomy)), c.shape) << c.what;
}

// In the first case command 9 is listed first but its group comes last, and 1 goes before 2
// because order 10 is below 20: "f(1 2 - 9)". In the last case "z" names its own parent "arr"
// again; that entry is dropped, so the merge ends with "z(7)". Tests are named by index, since the
// descriptions hold characters that a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuMergeTest,
    ::testing::Values(
        MergeCase{"groups in their declared order, whatever the table order; a separator between groups",
                  {{kMenuBar, G::BarFile, 0, 0, MenuShown::Always, "f"},
                   {"f", G::FileExit, 10, 9},
                   {"f", G::FileOpen, 20, 2},
                   {"f", G::FileOpen, 10, 1}},
                  false,
                  "f(1 2 - 9)"},
        MergeCase{"no separator around a group without entries, nor in the menu bar",
                  {{kMenuBar, G::BarFile, 0, 0, MenuShown::Always, "f"},
                   {kMenuBar, G::BarEdit, 0, 0, MenuShown::Always, "e"},
                   {"f", G::FileOpen, 10, 1},
                   {"f", G::FileSave, 10, 0, MenuShown::Always, "empty"},
                   {"f", G::FileExit, 10, 9},
                   {"e", G::EditUndo, 10, 5}},
                  false,
                  "f(1 - 9) e(5)"},
        MergeCase{"a switch stays one",
                  {{kMenuBar, G::BarView, 0, 0, MenuShown::Always, "v"},
                   {"v", G::ViewPanes, 10, 1, MenuShown::Always, nullptr, nullptr, true},
                   {"v", G::ViewPanes, 20, 2}},
                  false,
                  "v(1* 2)"},
        MergeCase{"equal orders keep the table's order (the order modules were started in)",
                  {{kMenuBar, G::BarFile, 0, 0, MenuShown::Always, "f"},
                   {"f", G::FileOpen, 10, 3},
                   {"f", G::FileOpen, 10, 1},
                   {"f", G::FileOpen, 10, 2}},
                  false,
                  "f(3 1 2)"},
        MergeCase{"a configuration's entries and titles; a menu nobody puts in the bar is not shown",
                  CameraLikeTable(), true, "capture(1 - 3)"},
        MergeCase{"the same table in the other configuration", CameraLikeTable(), false, "cam(1 - 2 - 3)"},
        MergeCase{"submenus nest, with groups of their own; a submenu inside itself is cut off",
                  {{kMenuBar, G::BarLayer, 0, 0, MenuShown::Always, "layer"},
                   {"layer", G::LayerEntries, 10, 1},
                   {"layer", G::LayerArrangement, 10, 0, MenuShown::Always, "arr"},
                   {"arr", G::Arrangement, 10, 0, MenuShown::Always, "z"},
                   {"z", G::ZOrder, 10, 7},
                   {"z", G::ZOrder, 20, 0, MenuShown::Always, "arr"}},
                  false,
                  "layer(1 - arr(z(7)))"}),
    [](const auto& info) { return std::to_string(info.index); });

using TB = ToolbarGroup;

// Here the expected buttons are plain ids in order, with 0 for a separator.
struct ToolbarCase {
    const char* what;
    std::vector<ToolbarEntry> table;
    std::vector<unsigned> buttons;
};

class ToolbarMergeTest : public ::testing::TestWithParam<ToolbarCase> {};

TEST_P(ToolbarMergeTest, MergesAtGroups) {
    const ToolbarCase& c = GetParam();
    EXPECT_EQ(MergeToolbarTables(c.table), c.buttons) << c.what;
}

// In the first case File comes before Boxes and Boxes before Composite, whatever the table's
// order, and a 0 falls at each change of group: 1 2 0 3 0 5. In the third, command 4 has no group
// and the entry with command 0 has no command; both vanish without leaving a separator behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolbarMergeTest,
    ::testing::Values(
        ToolbarCase{
            "groups in declared order, buttons by order, a separator between groups",
            {{{TB::Composite, 10}, 5}, {{TB::File, 20}, 2}, {{TB::File, 10}, 1}, {{TB::Boxes, 10}, 3}},
            {1, 2, 0, 3, 0, 5}},
        ToolbarCase{"equal orders keep table order", {{{TB::Mode, 10}, 7}, {{TB::Mode, 10}, 6}}, {7, 6}},
        ToolbarCase{"no button and no command are left out",
                    {{{TB::None, 10}, 4}, {{TB::File, 10}, 0}, {{TB::File, 20}, 1}, {{TB::Report, 10}, 9}},
                    {1, 0, 9}},
        ToolbarCase{"nothing declared", {}, {}}),
    [](const auto& info) { return std::to_string(info.index); });

// The slot of the configuration is the one taken; a command without a slot there has no button.
TEST(CommandTable, DeclarationsGiveEachConfigurationItsButtons) {
    // The first slot is for the microscope, the second for astronomy. Command 1 has both, 2 only
    // the first, 3 only the second and 4 none.
    const CommandDeclaration declared[] = {{1, {"a", nullptr, {TB::File, 10}, {TB::Browse, 10}}},
                                           {2, {"b", nullptr, {TB::File, 20}}},
                                           {3, {"c", nullptr, {}, {TB::File, 10}}},
                                           {4, {"d"}}};
    EXPECT_EQ(MergeToolbarTables(ToolbarEntriesOf(declared, false)), (std::vector<unsigned>{1, 2}));
    // Command 3 is in File and command 1 now in Browse, a later group, so a separator parts them;
    // in the microscope 1 and 2 share File and need none.
    EXPECT_EQ(MergeToolbarTables(ToolbarEntriesOf(declared, true)), (std::vector<unsigned>{3, 0, 1}));
}

// The window's own buttons are its boxes, the histogram pane's switch and the preferences; every
// one that is not a box has an icon.
TEST(CommandTable, WindowsOwnToolbarButtons) {
    // The three boxes share a group, so no separator falls between them; in astronomy every button
    // is parted from the next.
    EXPECT_EQ(MergeToolbarTables(ToolbarEntriesOf(FrameCommandDeclarations(), false)),
              (std::vector<unsigned>{cmd::ID_UNIT_COMBO, cmd::ID_MAGNIFICATION_COMBO, cmd::ID_ZOOM_COMBO}));
    EXPECT_EQ(MergeToolbarTables(ToolbarEntriesOf(FrameCommandDeclarations(), true)),
              (std::vector<unsigned>{cmd::ID_TARGET_COMBO, 0, cmd::ID_IMAGE_TYPE_COMBO, 0, cmd::ID_ZOOM_COMBO,
                                     0, cmd::ID_VIEW_HISTOGRAM2, 0, cmd::ID_PREFERENCES}));
    const std::set<unsigned> combos = {cmd::ID_ZOOM_COMBO, cmd::ID_UNIT_COMBO, cmd::ID_MAGNIFICATION_COMBO,
                                       cmd::ID_TARGET_COMBO, cmd::ID_IMAGE_TYPE_COMBO};
    for (const CommandDeclaration& declared : FrameCommandDeclarations()) {
        // Addresses are compared: the look must be the declaration's own and not a copy. This also
        // fails if two declarations share an id, or if the table is built anew at each call.
        EXPECT_EQ(FrameCommandLook(declared.id), &declared.look) << declared.id;
        if (!combos.count(declared.id)) {
            EXPECT_NE(declared.look.icon, nullptr) << declared.id;
        }
    }
    // A command the window does not declare itself gives null, so callers have to check for it.
    EXPECT_EQ(FrameCommandLook(cmd::ID_FILE_OPEN), nullptr);
}

TEST(CommandTable, EveryMenuCommandHasEnglishText) {
    // The shipped table itself, so that a command never shows its key.
    lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
    for (bool astronomy : {false, true}) {
        const std::vector<MenuItemDef> menus = MergeMenuTables(FrameMenuTable(), astronomy);
        std::set<unsigned> ids;
        Collect(menus, &ids);
        // A key without a text comes back as the key itself, so a difference proves that a text
        // was found.
        for (unsigned id : ids)
            EXPECT_NE(lngx_string(MenuKey(id)), MenuKey(id)) << id;
        for (const MenuItemDef& top : menus)
            EXPECT_NE(lngx_string(top.key), QString::fromLatin1(top.key));
    }
    for (const CommandDeclaration& declared : FrameCommandDeclarations()) {
        // A declaration may go without a tooltip key; there is nothing to look up then.
        if (const char* key = declared.look.tooltipKey) {
            EXPECT_NE(lngx_string(key), QString::fromLatin1(key)) << declared.id;
        }
    }
}

// The texts a user reads spell "Color" one way, as the program's dialogs name it; "Tricolour" is
// the stored name of an image type, written into files, and stays as it was.
TEST(EnglishTexts, SpellColorOneWay) {
    for (const QString& line : testsupport::ShippedEnglishTexts().split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        // Comments and lines without an equals sign carry no text. The blank after ids_tricolor
        // ends the key, so a longer key with the same beginning is still checked.
        if (line.startsWith(u'#') || equals < 0 || line.startsWith(QStringLiteral("ids_tricolor ")))
            continue;
        // The search starts at the equals sign, so a key may keep the other spelling. Leaving out
        // the first letter and ignoring case finds the word inside longer ones too.
        EXPECT_FALSE(line.mid(equals).contains(QStringLiteral("olour"), Qt::CaseInsensitive))
            << line.toStdString();
    }
}

// The tab parts the text from the shortcut. The ampersand stays in the text, and without a tab the
// shortcut is empty.
TEST(CommandTable, MenuTextSplitsShortcut) {
    const MenuText t = SplitMenuText(QStringLiteral("&Open Image...\tCtrl+O"));
    EXPECT_EQ(t.text, u"&Open Image...");
    EXPECT_EQ(t.shortcut, u"Ctrl+O");
    EXPECT_TRUE(SplitMenuText(QStringLiteral("&Camera")).shortcut.isEmpty());
}

TEST(CommandTable, TooltipFallsBackToCleanedButtonText) {
    lngx_load_text_for_testing(QStringLiteral("ids_open = Open\n"));
    EXPECT_EQ(ToolbarTooltip("ids_open", {}), u"Open");
    // The fallback drops the ampersand, the dots and everything from the tab on.
    EXPECT_EQ(ToolbarTooltip(nullptr, QStringLiteral("&Batch Save...\tCtrl+B")), u"Batch Save");
    EXPECT_TRUE(ToolbarTooltip(nullptr, {}).isEmpty());
    lngx_load_text_for_testing(QStringLiteral("ids_open =\n"));
    // An empty translation is no tooltip: the button's own text is used.
    EXPECT_EQ(ToolbarTooltip("ids_open", QStringLiteral("Op&en")), u"Open");
}

} // namespace
