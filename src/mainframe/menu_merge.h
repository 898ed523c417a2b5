#pragma once
// The main window's menu bar as one tree, merged from the skeleton's table and the modules' tables
// (platform/menu_groups.h). No widgets here: the main window makes the menus of the tree.

#include "platform/menu_groups.h"

#include <span>
#include <vector>

struct MenuItemDef {
    unsigned id = 0;                   // 0 with no key: separator
    const char* key = nullptr;         // translation key and name of a submenu
    std::vector<MenuItemDef> children; // the submenu's entries
    bool checkable = false;
};

// The top-level menus of the configuration with their entries, separators between the groups of a
// menu. Entries come in table order, so that equal orders keep the order of the modules.
std::vector<MenuItemDef> MergeMenuTables(std::span<const MenuEntry> entries, bool astronomy);
