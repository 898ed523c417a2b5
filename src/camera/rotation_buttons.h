#pragma once
// Which of the rotation group's four angle buttons (0, 90, 180, 270 degrees) may be pressed. While
// the live frame's size must stay (recording, a pending still, broadcasting, live stacking,
// stitching or focus stacking), only the angle that keeps width and height is offered beside the
// current one; during a software-trigger run none.

#include <array>
#include <cstdint>

constexpr std::array<unsigned, 4> kRotationAngles = {0, 90, 180, 270};

// The activity bits whose change makes the group look at its buttons again.
constexpr std::uint32_t kRotationWatchedActivity = 0xE97;
// The activity bits during which the frame's size must stay.
constexpr std::uint32_t kRotationKeepsSizeActivity = 0xE15;

// Enabled state of the 0, 90, 180 and 270 buttons.
std::array<bool, 4> RotationButtonsEnabled(int angle, std::uint32_t activity, bool triggerRunActive);

// The button index of an angle, or -1 for an angle that has none.
int RotationButtonIndex(int angle);
