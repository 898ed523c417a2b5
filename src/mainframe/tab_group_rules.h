#pragma once
// The rules of the main window's tab groups, without widgets: which group commands a tab may use,
// and the saved arrangement of the groups.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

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

// The groups as they are kept to the next start: their arrangement and sizes.
struct TabGroupLayout {
    TabGroupSplit split = TabGroupSplit::None;
    std::vector<int> sizes; // one a group, in the splitter's order
    friend bool operator==(const TabGroupLayout&, const TabGroupLayout&) = default;
};
// "v:400,300" (side by side) or "h:..." (stacked); one group keeps nothing ("").
QString TabGroupLayoutText(const TabGroupLayout& layout);
// Back from the text; nothing when it is not one we wrote (unknown arrangement, fewer than two groups,
// a size that is no positive number).
std::optional<TabGroupLayout> TabGroupLayoutFromText(const QString& text);
