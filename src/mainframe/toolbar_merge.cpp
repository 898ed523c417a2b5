/*
 * Picks the buttons the declarations give one of the two configurations, and sorts such entries by
 * group and order into a flat list of command ids. Slots without a group drop out in both steps.
 */
#include "mainframe/toolbar_merge.h"

#include <algorithm>

std::vector<unsigned> MergeToolbarTables(std::span<const ToolbarEntry> entries) {
    std::vector<const ToolbarEntry*> placed;
    for (const ToolbarEntry& entry : entries)
        if (entry.slot.group != ToolbarGroup::None && entry.commandId != 0)
            placed.push_back(&entry);
    // Stable, so ties keep table order: ids 10 (group A, order 1), 30 (group B), 20 (group A,
    // order 1) give 10, 20, 0, 30 when A sorts before B.
    std::stable_sort(placed.begin(), placed.end(), [](const ToolbarEntry* a, const ToolbarEntry* b) {
        return a->slot.group != b->slot.group ? a->slot.group < b->slot.group : a->slot.order < b->slot.order;
    });
    std::vector<unsigned> buttons;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i > 0 && placed[i]->slot.group != placed[i - 1]->slot.group)
            buttons.push_back(0);
        buttons.push_back(placed[i]->commandId);
    }
    return buttons;
}

std::vector<ToolbarEntry> ToolbarEntriesOf(std::span<const CommandDeclaration> declarations, bool astronomy) {
    std::vector<ToolbarEntry> entries;
    for (const CommandDeclaration& declared : declarations) {
        const ToolbarSlot& slot = astronomy ? declared.look.astronomy : declared.look.microscope;
        if (slot.group != ToolbarGroup::None)
            entries.push_back({slot, declared.id});
    }
    return entries;
}
