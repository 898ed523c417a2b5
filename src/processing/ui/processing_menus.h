#pragma once
// The processing module's menu entries: the Image and Process menus, where the other modules join in
// at their groups (Segmentation, the resolution, the plots, ...).

#include "platform/menu_groups.h"

#include <span>

std::span<const MenuEntry> ProcessingMenuTable();
