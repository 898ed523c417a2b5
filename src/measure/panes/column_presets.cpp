/*
 * Converts between the table's fixed array of column slots and a preset's compact list of columns.
 * Saving skips unused slots, so a column's place in the preset can differ from its slot number.
 * Before use, a preset goes through ValidateColumnPreset, which edits it in place, and then
 * ApplyColumnPreset, which relies on that check for its codes. Code 128 marks a custom column,
 * identified by its guid; lower codes name built-in ones.
 */
#include "measure/panes/column_presets.h"

#include "sdk/lngx/lngx.h"

#include <algorithm>
#include <set>

namespace {

int Scaled(int pixels, int dpi) {
    return pixels * dpi / 96;
}

} // namespace

ColumnPreset MakeColumnPreset(const MeasureColumnTable& table, const QString& name, const UserLists& lists,
                              int dpi) {
    ColumnPreset preset;
    preset.name = name;
    for (int k = 0; k < kColumnSlots; ++k) {
        const ColumnSlot& s = table.columns[std::size_t(k)];
        ColumnEntry entry;
        // The upper limit grows with the DPI while the lower stays at 16: 512 at 96 DPI, 1024 at
        // 192.
        entry.width = std::clamp(s.width, 16, Scaled(512, dpi));
        entry.visible = s.visible ? 1 : 0;
        if (k == 0) {
            entry.code = 0;
        } else if (s.isCustom()) {
            // A custom column that has since been deleted from the lists is left out.
            if (s.customGuid.empty() || !FindColumn(lists, s.customGuid))
                continue;
            entry.code = 128;
            entry.guid = s.customGuid;
        } else if (s.code >= 1 && s.code <= 127) {
            entry.code = s.code;
        } else {
            continue; // an unused slot
        }
        preset.columns.push_back(std::move(entry));
    }
    return preset;
}

bool ValidateColumnPreset(ColumnPreset& preset, const UserLists& lists, int dpi) {
    auto& columns = preset.columns;
    // Pruning comes first, so the checks below see only columns that still exist.
    std::erase_if(columns, [&lists](const ColumnEntry& c) {
        if (c.code >= kBuiltInColumns && c.code <= 127)
            return true;
        if (c.code == 128)
            return c.guid.empty() || !FindColumn(lists, c.guid);
        return c.code < 0 || c.code > 128;
    });
    std::set<int> codes;
    std::set<std::string> guids;
    for (const ColumnEntry& c : columns)
        if (c.code == 128 ? !guids.insert(c.guid).second : !codes.insert(c.code).second)
            return false;
    if (columns.size() < 2 || columns[0].code != 0 || columns[1].code != 1)
        return false;
    for (const CustomColumn& custom : lists.columns)
        if (!guids.count(custom.guid)) {
            // Added at the end and hidden, so a custom column made after the preset can still be
            // turned on.
            columns.push_back({128, Scaled(96, dpi), 0, custom.guid});
            guids.insert(custom.guid);
        }
    // The cut takes columns from the end, so the ones just added go before those the preset named.
    if (columns.size() > std::size_t(kColumnSlots))
        columns.resize(std::size_t(kColumnSlots));
    return true;
}

void ApplyColumnPreset(MeasureColumnTable& table, const ColumnPreset& preset, const UserLists& lists) {
    // Starting from an empty table clears the slots past the preset's last column.
    table = MeasureColumnTable{};
    for (std::size_t k = 0; k < preset.columns.size() && k < std::size_t(kColumnSlots); ++k) {
        const ColumnEntry& c = preset.columns[k];
        ColumnSlot& s = table.columns[k];
        s.width = c.width;
        s.visible = c.visible;
        s.code = c.code;
        if (c.code == 128) {
            s.customGuid = c.guid;
            if (const CustomColumn* custom = FindColumn(lists, c.guid))
                s.caption = custom->name;
        } else {
            s.caption = lngx_string(BuiltInColumnCaptionKey(c.code));
        }
    }
}

bool PresetNameTaken(const std::vector<ColumnPreset>& presets, const QString& name, int except) {
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (int(i) != except && presets[i].name == name)
            return true;
    return false;
}
