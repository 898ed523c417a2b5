#pragma once
// The main window's own menus, toolbars, tooltips and icons as data: command ids (the ids other
// subsystems route by), translation keys and freedesktop icon names. No widgets here.

#include "platform/command_ids.h"
#include "platform/menu_groups.h"

#include <QString>

#include <map>
#include <span>
#include <vector>

// The skeleton of the menu bar: File, Edit, View, Options, Window and Help, and the entries of the
// window's own commands; the modules' tables fill the rest (platform/menu_groups.h).
std::span<const MenuEntry> FrameMenuTable();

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
