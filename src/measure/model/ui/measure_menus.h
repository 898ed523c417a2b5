#pragma once
// The measurement tools module's menu entries: the Measure and Units menus and the Layer menu's
// arrangement.

#include "platform/menu_groups.h"

#include <span>

std::span<const MenuEntry> MeasureMenuTable();
