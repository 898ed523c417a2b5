#pragma once
// The 360 colours of the composite's hue pickers: the base colour's hue turned through every whole
// degree at the base's saturation and lightness, and the hue nearest to a colour.

#include "platform/win32_types.h"

#include <array>

using HueTable = std::array<COLORREF, 360>;

HueTable BuildHueTable(COLORREF base = RGB(255, 0, 0));
// The first index of the table whose colour has the smallest squared RGB distance to the colour.
int FindNearestHue(COLORREF colour, COLORREF base = RGB(255, 0, 0));
// The hue a column of a gradient of the width shows (every hue on width / 360 columns).
int HueOfColumn(int column, int width);
