/*
 * Builds the menu tree from flat tables of entries, each naming the menu it belongs to. The
 * constructor of MenuMerge filters and sorts the entries once; Menu then collects those of one key
 * and calls itself through Item for submenus, starting at the menu bar.
 */
#include "mainframe/menu_merge.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

bool ShownIn(const MenuEntry& entry, bool astronomy) {
    switch (entry.shown) {
    case MenuShown::Always:
        return true;
    case MenuShown::Microscope:
        return !astronomy;
    case MenuShown::Astronomy:
        return astronomy;
    }
    return false;
}

class MenuMerge {
public:
    // Only pointers are kept, so the tables must outlive the merge.
    MenuMerge(std::span<const MenuEntry> entries, bool astronomy) {
        for (const MenuEntry& entry : entries)
            if (entry.menu && ShownIn(entry, astronomy) && (entry.commandId != 0 || entry.submenu))
                entries_.push_back(&entry);
        // Sorted by group, then by order; being stable, it leaves ties in table order.
        std::stable_sort(entries_.begin(), entries_.end(), [](const MenuEntry* a, const MenuEntry* b) {
            return a->group != b->group ? a->group < b->group : a->order < b->order;
        });
    }

    // The entries of one menu; a submenu met again inside itself is left out.
    std::vector<MenuItemDef> Menu(const char* key) {
        std::vector<MenuItemDef> items;
        // open_ holds the keys on the path from the bar to this menu, so a failed insert means a
        // cycle, which would recurse without end.
        if (!open_.insert(key).second)
            return items;
        const bool bar = std::strcmp(key, kMenuBar) == 0;
        bool groupOpen = false;
        MenuGroup group{};
        for (const MenuEntry* entry : entries_) {
            if (std::strcmp(entry->menu, key) != 0)
                continue;
            MenuItemDef item = Item(*entry);
            // A submenu left without entries is dropped before the separator is considered, so it
            // leaves no stray line behind.
            if (item.id == 0 && item.children.empty())
                continue;
            // Entries of groups 1, 1, 2 give item, item, separator, item. The bar itself gets no
            // separators.
            if (groupOpen && entry->group != group && !bar)
                items.push_back(MenuItemDef{});
            groupOpen = true;
            group = entry->group;
            items.push_back(std::move(item));
        }
        // Released again so that the same submenu may also appear elsewhere in the tree.
        open_.erase(key);
        return items;
    }

private:
    MenuItemDef Item(const MenuEntry& entry) {
        // A command id wins if an entry has a submenu as well.
        if (entry.commandId != 0)
            return MenuItemDef{entry.commandId, nullptr, {}, entry.checkable};
        return MenuItemDef{0, entry.title ? entry.title : entry.submenu, Menu(entry.submenu)};
    }

    std::vector<const MenuEntry*> entries_;
    std::set<std::string> open_;
};

} // namespace

std::vector<MenuItemDef> MergeMenuTables(std::span<const MenuEntry> entries, bool astronomy) {
    return MenuMerge(entries, astronomy).Menu(kMenuBar);
}
