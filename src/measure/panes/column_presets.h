#pragma once
// Column presets: named copies of the measurement table's column layout. A preset is made from
// the layout's used slots, checked and completed before it is applied (it must start with the
// row number and the name, name no column twice; columns that no longer exist are dropped and
// custom columns it does not name are added hidden), and applied in place of the layout.

#include "measure/model/column_layout.h"
#include "measure/model/user_lists.h"

// The used slots of the layout (slot 0 always); widths clamped to 16 .. 512 at the given DPI.
ColumnPreset MakeColumnPreset(const MeasureColumnTable& table, const QString& name, const UserLists& lists,
                              int dpi);
// Prunes and completes the copy; false when it cannot be applied. More than 128 columns keep the
// first 128.
bool ValidateColumnPreset(ColumnPreset& preset, const UserLists& lists, int dpi);
// Replaces the layout with a validated preset.
void ApplyColumnPreset(MeasureColumnTable& table, const ColumnPreset& preset, const UserLists& lists);
// Whether a preset other than `except` (an index, or -1) has exactly this name.
bool PresetNameTaken(const std::vector<ColumnPreset>& presets, const QString& name, int except);
