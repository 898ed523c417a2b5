/*
 * Builds the mask of group commands a tab may use by starting at 0 and adding bits, so an index
 * outside the groups allows nothing.
 */
#include "mainframe/tab_group_rules.h"

std::uint32_t AllowedTabGroupMoves(int groupCount, int activeGroup, int tabsInActiveGroup,
                                   TabGroupSplit split) {
    std::uint32_t allowed = 0;
    if (activeGroup < 0 || activeGroup >= groupCount)
        return allowed;
    if (tabsInActiveGroup > 1) {
        const bool single = groupCount < 2 || split == TabGroupSplit::None;
        if (single || split == TabGroupSplit::SideBySide)
            allowed |= kNewVerticalGroup;
        if (single || split == TabGroupSplit::Stacked)
            allowed |= kNewHorizontalGroup;
    }
    // With 3 groups, group 1 gets both moves and group 2 the previous one alone.
    if (activeGroup > 0)
        allowed |= kMoveToPreviousGroup;
    if (activeGroup + 1 < groupCount)
        allowed |= kMoveToNextGroup;
    return allowed;
}

