#pragma once
// The main window's own menus and its own commands' looks as data: command ids (the ids other
// subsystems route by), translation keys and freedesktop icon names. The modules declare the looks
// and toolbar buttons of their commands themselves. No widgets here.

#include "platform/command_declarations.h"
#include "platform/command_ids.h"
#include "platform/menu_groups.h"

#include <QString>

#include <span>

// The skeleton of the menu bar: File, Edit, View, Options, Window and Help, and the entries of the
// window's own commands; the modules' tables fill the rest (platform/menu_groups.h).
std::span<const MenuEntry> FrameMenuTable();

// The looks of the window's own commands and of the toolbar's boxes, with their toolbar buttons.
std::span<const CommandDeclaration> FrameCommandDeclarations();
// One of them; null for a command that is not the window's own.
const CommandLook* FrameCommandLook(unsigned id);

// The menu-item key of a command id ("mnu_57601").
QString MenuKey(unsigned id);

// Text and shortcut of a translated menu text "Text\tShortcut".
struct MenuText {
    QString text;
    QString shortcut;
};
MenuText SplitMenuText(const QString& translated);

// Tooltip for a toolbar button: the translation of its declared key, else the button text without
// '&', cut at its first tab and without "..."; empty when neither gives one.
QString ToolbarTooltip(const char* tooltipKey, const QString& buttonText);
