#pragma once
// The main window's menus, toolbars, tooltips and icons as data: command ids (the ids other
// subsystems route by), translation keys and freedesktop icon names. No widgets here.

#include <QString>

#include <map>
#include <vector>

namespace cmd {
enum : unsigned {
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_CONTENTS = 57667,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_CLOSE_ALL = 30208,
    ID_CLOSE_ALL_BUT_THIS = 31097,
    ID_VIEW_CAMERA = 30235,
    ID_VIEW_FOLDERS = 30987,
    ID_VIEW_UNDO = 30988,
    ID_VIEW_HISTOGRAM = 31451,
    ID_VIEW_HISTOGRAM2 = 31453,
    ID_VIEW_MEASURE_SHEET = 30860,
    ID_VIEW_LAYER = 30859,
    ID_VIEW_PROPERTY = 30989,
    ID_RESET_LAYOUT = 30251,
    ID_OPEN_URL = 30252,
    ID_WINDOWS_DIALOG = 171,
    ID_CUSTOMIZE_TOOLBAR = 31174,
    ID_ZOOM_COMBO = 30980,
    ID_UNIT_COMBO = 30232,
    ID_MAGNIFICATION_COMBO = 31075,
    ID_TARGET_COMBO = 31456,
    ID_IMAGE_TYPE_COMBO = 31022,
    ID_PAUSE = 31597,
    ID_PLAY = 31596,
};
} // namespace cmd

struct MenuItemDef {
    unsigned id = 0;                   // 0 with no key: separator
    const char* key = nullptr;         // translation key of the item ("mnu_<id>") or of the submenu
    std::vector<MenuItemDef> children; // a submenu when not empty
};

// The top-level menus of the main window (Help at position 12, or 10 in astronomy mode).
const std::vector<MenuItemDef>& MainMenuDefinition(bool astronomy);
inline int HelpMenuPosition(bool astronomy) {
    return astronomy ? 10 : 12;
}

// Buttons of toolbar resource 128 (microscope) or 129 (astronomy); 0 is a separator.
const std::vector<unsigned>& ToolbarButtons(bool astronomy);

// Toolbar tooltips: command id -> translation key (51 pairs).
const std::map<unsigned, const char*>& ToolbarTooltipKeys();

// Icon of a command: a freedesktop name (Breeze is the fallback theme); empty when none fits.
QString IconNameForCommand(unsigned id);

// The menu-item key of a command id ("mnu_57601").
QString MenuKey(unsigned id);

// Text and shortcut of a translated menu text "Text\tShortcut".
struct MenuText {
    QString text;
    QString shortcut;
};
MenuText SplitMenuText(const QString& translated);

// Tooltip for a toolbar button: the mapped key's translation, else the button text without '&',
// cut at its first tab and without "..."; empty when neither gives one.
QString ToolbarTooltip(unsigned id, const QString& buttonText);
