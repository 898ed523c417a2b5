/*
 * Holds the main window's menu entries and command looks as constant tables and prepares the texts
 * that menus and toolbar buttons show. The two table functions hand out views of the tables, and
 * FrameCommandLook searches the second one by id. SplitMenuText and ToolbarTooltip both work on
 * translated texts in which a tab parts the label from the shortcut. Nothing here changes after
 * start, so there is no order of calls to keep.
 */
#include "mainframe/command_table.h"

#include "platform/command_ids.h"
#include "platform/menu_groups.h"
#include "sdk/lngx/lngx.h"

namespace {

using G = MenuGroup;
constexpr MenuShown kMicroscope = MenuShown::Microscope;
constexpr MenuShown kAstronomy = MenuShown::Astronomy;
constexpr MenuShown kAlways = MenuShown::Always;

// A menu-bar row has command 0 and ends with its menu's key; the rows that belong to that menu
// begin with the same string, so a changed key must change in both places. ID_VIEW_HISTOGRAM and
// ID_VIEW_MEASURE_SHEET can share position 40 because one is for astronomy and the other for
// microscopes.
constexpr MenuEntry kFrameMenus[] = {
    {kMenuBar, G::BarFile, 0, 0, kAlways, "mnu_file"},
    {kMenuBar, G::BarEdit, 0, 0, kAlways, "mnu_edit"},
    {kMenuBar, G::BarView, 0, 0, kAlways, "mnu_view"},
    {kMenuBar, G::BarOptions, 0, 0, kAlways, "mnu_options"},
    {kMenuBar, G::BarWindow, 0, 0, kAlways, "mnu_window"},
    {kMenuBar, G::BarHelp, 0, 0, kAlways, "mnu_help"},

    {"mnu_file", G::FileClose, 10, cmd::ID_CLOSE_ALL},
    {"mnu_file", G::FileExit, 10, cmd::ID_APP_EXIT},

    // The panes' switches.
    {"mnu_view", G::ViewPanes, 10, cmd::ID_VIEW_CAMERA, kAlways, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 20, cmd::ID_VIEW_FOLDERS, kAlways, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 30, cmd::ID_VIEW_UNDO, kAlways, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 40, cmd::ID_VIEW_HISTOGRAM, kAstronomy, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 40, cmd::ID_VIEW_MEASURE_SHEET, kMicroscope, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 50, cmd::ID_VIEW_LAYER, kMicroscope, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 60, cmd::ID_VIEW_PROPERTY, kMicroscope, nullptr, nullptr, true},
    {"mnu_view", G::ViewToolbar, 10, cmd::ID_CUSTOMIZE_TOOLBAR},
    {"mnu_view", G::ViewToolbar, 20, cmd::ID_RESET_LAYOUT},

    {"mnu_options", G::OptionsSettings, 10, cmd::ID_PREFERENCES},
    {"mnu_options", G::OptionsSettings, 20, cmd::ID_GRID_SETTINGS},

    {"mnu_window", G::WindowTabGroups, 10, cmd::ID_NEW_HORIZONTAL_TAB_GROUP},
    {"mnu_window", G::WindowTabGroups, 20, cmd::ID_NEW_VERTICAL_TAB_GROUP},
    {"mnu_window", G::WindowTabGroups, 30, cmd::ID_MOVE_TO_NEXT_TAB_GROUP},
    {"mnu_window", G::WindowTabGroups, 40, cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP},
    {"mnu_window", G::WindowList, 10, cmd::ID_WINDOWS_DIALOG},

    {"mnu_help", G::HelpContents, 10, cmd::ID_HELP_CONTENTS},
};

using TB = ToolbarGroup;

// The window's own commands and boxes: the pane switches, the settings, Help and Exit; the boxes
// the window builds in place of their buttons.
constexpr CommandDeclaration kFrameCommands[] = {
    {cmd::ID_UNIT_COMBO, {nullptr, "ids_unit", {TB::Boxes, 10}}},
    {cmd::ID_MAGNIFICATION_COMBO, {nullptr, "ids_beilv", {TB::Boxes, 20}}},
    {cmd::ID_ZOOM_COMBO, {nullptr, "ids_zoom", {TB::Boxes, 30}, {TB::Boxes, 30}}},
    {cmd::ID_TARGET_COMBO, {nullptr, "ids_target", {}, {TB::Target, 10}}},
    {cmd::ID_IMAGE_TYPE_COMBO, {nullptr, "ids_imagetype", {}, {TB::Capture, 10}}},
    {cmd::ID_VIEW_HISTOGRAM2, {"view-statistics", "ids_histogram", {}, {TB::Histogram, 10}}},
    {cmd::ID_PREFERENCES, {"configure", "ids_preferences", {}, {TB::Settings, 10}}},
    {cmd::ID_GRID_SETTINGS, {"configure"}},
    {cmd::ID_VIEW_HISTOGRAM, {"view-statistics"}},
    {cmd::ID_VIEW_CAMERA, {"camera-web"}},
    {cmd::ID_VIEW_FOLDERS, {"folder"}},
    {cmd::ID_VIEW_UNDO, {"edit-undo"}},
    {cmd::ID_CUSTOMIZE_TOOLBAR, {"configure-toolbars"}},
    {cmd::ID_CLOSE_ALL, {"window-close"}},
    {cmd::ID_APP_EXIT, {"application-exit"}},
    {cmd::ID_HELP_CONTENTS, {"help-contents"}},
};

} // namespace

// The view points into constant data that lasts for the whole run, so callers may hold on to it.
std::span<const MenuEntry> FrameMenuTable() {
    return kFrameMenus;
}

std::span<const CommandDeclaration> FrameCommandDeclarations() {
    return kFrameCommands;
}

const CommandLook* FrameCommandLook(unsigned id) {
    // Walks the table from the top and returns the address of the entry itself, which stays valid
    // because the table is static.
    for (const CommandDeclaration& declared : kFrameCommands)
        if (declared.id == id)
            return &declared.look;
    return nullptr;
}

QString MenuKey(unsigned id) {
    // The id is written in plain decimal without padding, so 7 gives "mnu_7".
    return QStringLiteral("mnu_%1").arg(id);
}

MenuText SplitMenuText(const QString& translated) {
    // Only the first tab splits: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the whole
    // text is the label and the shortcut is empty; a second tab would stay in the shortcut.
    const qsizetype tab = translated.indexOf(u'\t');
    if (tab < 0)
        return {translated, {}};
    return {translated.left(tab), translated.mid(tab + 1)};
}

QString ToolbarTooltip(const char* tooltipKey, const QString& buttonText) {
    // A null key skips the lookup, and an empty translation does not end the search: both fall
    // through to the button text.
    if (tooltipKey) {
        const QString text = lngx_string(tooltipKey);
        if (!text.isEmpty())
            return text;
    }
    if (buttonText.isEmpty())
        return {};
    // Works on a copy. "&Open...\tCtrl+O" loses the '&', then everything from the tab on, then the
    // dots, and leaves "Open".
    QString text = buttonText;
    text.remove(u'&');
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0)
        text.truncate(tab);
    text.remove(QStringLiteral("..."));
    return text;
}
