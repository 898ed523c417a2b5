#pragma once
// What the measurement-list page of the options sheet does to its working copy of the column
// layout and, when applied, to the module: the shown slots, moving a column, the default layout,
// and committing the layout or the user's calculation list.

#include "measure/model/column_layout.h"

#include <list>

// The slots the page lists: slot 0, then each following slot while it holds a column.
int ListedSlotCount(const MeasureColumnTable& table);
// The caption shown for a slot: its own, else the translated built-in caption.
QString SlotCaption(const ColumnSlot& slot);
// Up and down keep the row number and the name (slots 0 and 1) in place: Up moves the slot at
// `index` 3 or more, Down the slot at 2 or more when a listed slot follows. False when nothing moved.
bool MoveLayoutSlotUp(MeasureColumnTable& table, int index);
bool MoveLayoutSlotDown(MeasureColumnTable& table, int index);
// Built-in columns 0..24 (0..12 shown), then every custom column shown; widths stay as they were.
void ResetLayoutToDefault(MeasureColumnTable& table, UserLists& lists, int dpi);
bool SameLayout(const MeasureColumnTable& a, const MeasureColumnTable& b);
// Replaces the module's layout when it differs and has the measurement list rebuilt; false when
// it was the same.
bool ApplyListLayout(const MeasureColumnTable& working);
// Replaces the user's calculations (an empty list removes the file), saves them and has the
// measurement list compute its custom cells again.
void CommitCalculations(std::list<CustomCalculation> calculations);
// After an import: the measurement list rebuilds its columns and rows from the module's layout.
void AnnounceListLayoutChanged();
