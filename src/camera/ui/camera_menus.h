#pragma once
// The camera module's menu entries: the Camera menu (titled Capture in astronomy) and Tools' guiding.

#include "platform/menu_groups.h"

#include <span>

std::span<const MenuEntry> CameraMenuTable();
