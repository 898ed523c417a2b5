// The toolbar boxes' rules and the bar menus as data: zoom texts, unit, magnification, target and
// image-type items, context-menu items, preset texts, dropped labels and the saved toolbar.

#include "mainframe/bar_menus.h"
#include "mainframe/tab_group_rules.h"
#include "mainframe/toolbar_box_items.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "view/grid_presets.h"

#include <gtest/gtest.h>

namespace {

// The order matters: a match at index i yields -(i + 1), so width is -1, height -2 and window -3.
const std::array<QString, 3> kFits{QStringLiteral("Fit to Width"), QStringLiteral("Fit to Height"),
                                   QStringLiteral("Fit to Window")};

// An empty value means the text is rejected.
struct ZoomCase {
    const char* text;
    std::optional<int> value;
};

TEST(ZoomBoxText, PercentagesAndFitModes) {
    // Blanks may surround the number and its single optional percent sign, but may not split the
    // digits. A fit name may have blanks before it but not after it.
    const ZoomCase cases[] = {
        {" 150 % ", 150},
        {"150", 150},
        {"\t75%", 75},
        {"150x", std::nullopt},
        {"150 %%", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"%", std::nullopt},
        {"33%", 33},
        {"Fit to Height", -2},
        {"Fit to Width", -1},
        {"Fit to Window", -3},
        {" Fit to Window", -3},
        {"Fit to Window ", std::nullopt},
        {"1 5", std::nullopt},
    };
    for (const ZoomCase& c : cases)
        EXPECT_EQ(ParseZoomText(QString::fromUtf8(c.text), kFits), c.value) << c.text;
}

// Slot 4 keeps its default, unused state, which makes the gap that hides slot 5.
std::vector<UnitChoice> Units() {
    std::vector<UnitChoice> units(24);
    units[0] = {QStringLiteral("Pixel"), QStringLiteral("px"), true};
    units[1] = {QStringLiteral("Micron"), QStringLiteral("um"), true};
    units[2] = {QStringLiteral("Millimetre"), QStringLiteral("mm"), true};
    units[3] = {QStringLiteral("nm"), QStringLiteral("nm"), true};
    units[5] = {QStringLiteral("Lost"), QStringLiteral("lo"), true}; // after a gap: never listed
    return units;
}

TEST(UnitBox, ItemsStopAtTheFirstUnusedSlotAndShowEqualNamesOnce) {
    // An item reads "name (abbreviation)", but "nm" appears once because both are equal. Pixel in
    // slot 0 is listed without its abbreviation.
    const std::vector<QString> items = UnitBoxItems(Units());
    EXPECT_EQ(items, (std::vector<QString>{QStringLiteral("Pixel"), QStringLiteral("Micron (um)"),
                                           QStringLiteral("Millimetre (mm)"), QStringLiteral("nm")}));
    // The lookup stops at the gap as the list does, so "lo" is not found although slot 5 holds it.
    EXPECT_EQ(UnitSlotWithAbbreviation(Units(), QStringLiteral("nm")), 3);
    EXPECT_EQ(UnitSlotWithAbbreviation(Units(), QStringLiteral("px")), -1); // slot 0 is never chosen this way
    EXPECT_EQ(UnitSlotWithAbbreviation(Units(), QStringLiteral("lo")), -1);
}

TEST(MagnificationBox, NamedEntriesThenNone) {
    // Entries 0 to 4 are named and entry 5 is left empty, so the name in entry 6 is never reached.
    // With the closing NA the box has six items.
    std::vector<MagnificationChoice> entries(8);
    for (int i = 0; i < 5; ++i)
        entries[std::size_t(i)].name = QStringLiteral("%1x").arg(i * 10);
    entries[6].name = QStringLiteral("after a gap");
    const std::vector<QString> items = MagnificationBoxItems(entries, QStringLiteral("NA"));
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items.back(), u"NA");
    // The NA item sits at the index equal to the number of listed names, here 5. Both -1 and the
    // unreachable entry 6 select it.
    EXPECT_EQ(MagnificationBoxSelection(entries, -1), 5);
    EXPECT_EQ(MagnificationBoxSelection(entries, 6), 5);
    EXPECT_EQ(MagnificationBoxSelection(entries, 2), 2);
    // On the way back item 5 becomes -1, not entry 5, so a stored choice never points at an
    // unnamed entry.
    EXPECT_EQ(MagnificationForBoxItem(entries, 5), -1);
    EXPECT_EQ(MagnificationForBoxItem(entries, 4), 4);
}

TEST(TargetAndImageTypeBoxes, OutsideTheListMeansNoChoice) {
    const std::vector<QString> targets{QStringLiteral("M31"), QStringLiteral("M42")};
    EXPECT_EQ(TargetBoxItems(targets, QStringLiteral("NA")).size(), 3u);
    EXPECT_EQ(TargetBoxSelection(targets, QStringLiteral("M42")), 1);
    // An unknown or empty target selects index 2, one past the two targets, which is where NA
    // stands.
    EXPECT_EQ(TargetBoxSelection(targets, QStringLiteral("Vega")), 2);
    EXPECT_EQ(TargetBoxSelection(targets, {}), 2);
    // -1 is a box without a selection; it gives the same "NA" as the last item.
    EXPECT_EQ(TargetForBoxItem(targets, -1), u"NA");
    EXPECT_EQ(TargetForBoxItem(targets, 2), u"NA");
    EXPECT_EQ(TargetForBoxItem(targets, 0), u"M31");

    const std::vector<QString> types{QStringLiteral("Light Frame"), QStringLiteral("Bias Frame"),
                                     QStringLiteral("Dark Frame"), QStringLiteral("Flat Frame"),
                                     QStringLiteral("Tricolour")};
    EXPECT_EQ(ImageTypeBoxSelection(types, QStringLiteral("Dark Frame")), 2);
    // Image types have no NA item, so an unknown type falls back to the first entry, unlike a
    // target. Only a missing selection is stored as "NA".
    EXPECT_EQ(ImageTypeBoxSelection(types, QStringLiteral("Comet")), 0);
    EXPECT_EQ(StoredImageType(types, -1), u"NA");
    EXPECT_EQ(StoredImageType(types, 3), u"Flat Frame");
}

TEST(BarMenus, CustomizeOnlyWhereTheToolbarIsAndResetOnTheToolbar) {
    const std::vector<unsigned> onToolbar = BarContextMenuItems(false, BarMenuSpot::MainToolbar);
    // The size check must be fatal: the lines below index from the end, and size() - 3 would wrap
    // round on a shorter list.
    ASSERT_GE(onToolbar.size(), 3u);
    EXPECT_EQ(onToolbar.back(), cmd::ID_TOOLBAR_RESET);
    // A 0 among the commands separates groups of menu items.
    EXPECT_EQ(onToolbar[onToolbar.size() - 2], 0u);
    EXPECT_EQ(onToolbar[onToolbar.size() - 3], cmd::ID_CUSTOMIZE_TOOLBAR);
    EXPECT_EQ(BarContextMenuItems(false, BarMenuSpot::ToolbarDock).back(), cmd::ID_CUSTOMIZE_TOOLBAR);
    const std::vector<unsigned> caption = BarContextMenuItems(false, BarMenuSpot::Other);
    EXPECT_EQ(caption,
              (std::vector<unsigned>{cmd::ID_VIEW_MEASURE_SHEET, 0, cmd::ID_VIEW_CAMERA, cmd::ID_VIEW_FOLDERS,
                                     cmd::ID_VIEW_UNDO, cmd::ID_VIEW_LAYER, cmd::ID_VIEW_PROPERTY}));
    EXPECT_EQ(BarContextMenuItems(true, BarMenuSpot::Other),
              (std::vector<unsigned>{cmd::ID_VIEW_CAMERA, cmd::ID_VIEW_FOLDERS, cmd::ID_VIEW_UNDO, 0,
                                     cmd::ID_VIEW_HISTOGRAM}));
}

TEST(BarMenus, TabMenusWithoutTabGroups) {
    EXPECT_EQ(
        TabContextMenuItems(true, 0),
        (std::vector<unsigned>{cmd::ID_CLOSE_WINDOW, cmd::ID_CLOSE_ALL_BUT_THIS,
                               cmd::ID_ACTIVATE_VIDEO_WINDOW, cmd::ID_FILE_PROPERTIES, cmd::ID_COPY_FULL_PATH,
                               cmd::ID_BROWSE_CONTAINING_FOLDER, cmd::ID_OPEN_CONTAINING_FOLDER}));
    // Without the file flag the last four commands, which concern the file, are left out. With no
    // group moves, no trailing 0 is added either.
    EXPECT_EQ(TabContextMenuItems(false, 0),
              (std::vector<unsigned>{cmd::ID_CLOSE_WINDOW, cmd::ID_CLOSE_ALL_BUT_THIS,
                                     cmd::ID_ACTIVATE_VIDEO_WINDOW}));
}

TEST(BarMenus, TabMenusOfferOnlyTheAllowedGroupMoves) {
    const std::vector<unsigned> base{cmd::ID_CLOSE_WINDOW, cmd::ID_CLOSE_ALL_BUT_THIS,
                                     cmd::ID_ACTIVATE_VIDEO_WINDOW};
    struct Case {
        std::uint32_t moves;
        std::vector<unsigned> groupItems;
    };
    // Each list starts with the 0 that parts the group moves from the base commands. The menu
    // order is fixed: the last case names previous before next in its flags, yet next comes first
    // in the menu.
    const Case cases[] = {
        {kNewHorizontalGroup | kNewVerticalGroup,
         {0, cmd::ID_NEW_HORIZONTAL_TAB_GROUP, cmd::ID_NEW_VERTICAL_TAB_GROUP}},
        {kMoveToNextGroup, {0, cmd::ID_MOVE_TO_NEXT_TAB_GROUP}},
        {kNewVerticalGroup | kMoveToPreviousGroup | kMoveToNextGroup,
         {0, cmd::ID_NEW_VERTICAL_TAB_GROUP, cmd::ID_MOVE_TO_NEXT_TAB_GROUP,
          cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> expected = base;
        expected.insert(expected.end(), c.groupItems.begin(), c.groupItems.end());
        EXPECT_EQ(TabContextMenuItems(false, c.moves), expected) << c.moves;
    }
}

TEST(TabGroupRules, WhichMovesATabMayMake) {
    using S = TabGroupSplit;
    // groups is the number of groups, active the index of the tab's own group counted from 0, and
    // tabs the number of tabs in that group.
    struct Case {
        int groups, active, tabs;
        S split;
        std::uint32_t allowed;
    };
    // A new group needs at least two tabs and, once a split exists, must follow its direction:
    // side by side allows only vertical, stacked only horizontal. Moves need a neighbour on that
    // side, so the middle one of three groups has both, even for a lone tab. With two groups the
    // valid indexes are 0 and 1, so index 2 allows nothing.
    const Case cases[] = {
        {1, 0, 1, S::None, 0},                                       // a lone tab stays where it is
        {1, 0, 2, S::None, kNewVerticalGroup | kNewHorizontalGroup}, // either arrangement may start
        {2, 0, 2, S::SideBySide, kNewVerticalGroup | kMoveToNextGroup},
        {2, 1, 3, S::Stacked, kNewHorizontalGroup | kMoveToPreviousGroup},
        {3, 1, 1, S::SideBySide, kMoveToPreviousGroup | kMoveToNextGroup},
        {2, 2, 2, S::SideBySide, 0}, // no such group
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllowedTabGroupMoves(c.groups, c.active, c.tabs, c.split), c.allowed)
            << c.groups << ' ' << c.active << ' ' << c.tabs;
}

TEST(BarMenus, PresetTextsAtMostTwentyWithAmpersandsDoubled) {
    std::vector<QString> names;
    // Five names more than the menu takes; the last one kept is index 19.
    for (int i = 0; i < 25; ++i)
        names.push_back(QStringLiteral("Grid %1").arg(i));
    // Qt reads a single ampersand in a menu text as a shortcut mark, so it must be doubled to be
    // shown.
    names[3] = QStringLiteral("R&D grid");
    const std::vector<QString> texts = PresetMenuTexts(names);
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts[3], u"R&&D grid");
    EXPECT_EQ(texts[19], u"Grid 19");
}

TEST(BarMenus, DroppedLabels) {
    // Only one bracketed capital is removed, and only from index 2 on: in "Go(G)" it starts at 2
    // and goes, in "G(G)" at 1 and stays. The blank before a removed one is kept, as in "Save ".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Settings...", "Settings"},
        {"Save (S)", "Save "},
        {"Options...(O)", "Options"},
        {"(S)ave (A)", "(S)ave "}, // letters are tried from A: "(A)" goes, the search stops
        {"Open (O) (A)", "Open (O) "},
        {"Go(G)", "Go"},  // found after the second character: removed
        {"G(G)", "G(G)"}, // found at the second character: kept
        {"Plain", "Plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DroppedButtonLabel(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SavedToolbar, UnchangedSavesNothingAndGeneratedCommandsNeverStay) {
    const std::vector<unsigned> shipped{cmd::ID_FILE_OPEN, cmd::ID_FILE_SAVE, 0, cmd::ID_FILE_BROWSE};
    std::vector<ToolbarButtonState> current{
        {cmd::ID_FILE_OPEN, true}, {cmd::ID_FILE_SAVE, true}, {0, true}, {cmd::ID_FILE_BROWSE, true}};
    EXPECT_TRUE(IsToolbarAsShipped(shipped, current));
    // Removing the save button alone is enough to make the toolbar differ from the shipped one.
    current.erase(current.begin() + 1);
    EXPECT_FALSE(IsToolbarAsShipped(shipped, current));
    // These two numbers are generated commands; they are present in the current state but must be
    // missing from the saved text.
    current.push_back({30215, true});
    current.push_back({32001, true});
    current.push_back({cmd::ID_FILE_THUMBNAIL, true});
    const QString text = ToolbarStateText(current);
    // Open, the separator, browse and thumbnail remain, in toolbar order.
    EXPECT_EQ(text, u"57601,0,30771,31476");
    // Reading back filters again: 99999 is not in the list of known commands and goes, and so does
    // 30650. The separator 0 stays although that list does not name it.
    EXPECT_EQ(
        ToolbarButtonsFromText(QStringLiteral("57601,0,30650,99999,31476"),
                               {cmd::ID_FILE_OPEN, cmd::ID_FILE_THUMBNAIL, cmd::ID_REPORT_TEMPLATE_FIRST}),
        (std::vector<unsigned>{cmd::ID_FILE_OPEN, 0, cmd::ID_FILE_THUMBNAIL}));
}

} // namespace
