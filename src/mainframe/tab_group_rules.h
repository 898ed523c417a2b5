#pragma once
// The rules of the main window's tab groups, without widgets: which group commands a tab may use.
// The groups are not kept to the next start: the windows they held do not come back with them, and
// a kept group would wait empty.

#include <cstdint>

// How the groups sit: side by side (made by New Vertical Tab Group) or one above the other (New
// Horizontal Tab Group). One arrangement holds for all groups at a time.
enum class TabGroupSplit : std::uint8_t { None, SideBySide, Stacked };

// The group commands a tab may use, as bits.
enum TabGroupMove : std::uint32_t {
    kNewVerticalGroup = 1,
    kNewHorizontalGroup = 2,
    kMoveToPreviousGroup = 4,
    kMoveToNextGroup = 8,
};

// A new group needs a second tab left behind and the groups' arrangement (any while there is one
// group); a move needs a group on that side.
std::uint32_t AllowedTabGroupMoves(int groupCount, int activeGroup, int tabsInActiveGroup,
                                   TabGroupSplit split);

