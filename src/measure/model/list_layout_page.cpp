/*
 * Edits the column layout of the measurement list and puts it in force. Moves and the reset work
 * on the table passed in; ApplyListLayout then copies it into the shared one and tells listeners,
 * but only if something differs. The listed columns form an unbroken run from slot 0, and the
 * first slot without a column ends it.
 */
#include "measure/model/list_layout_page.h"

#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "sdk/lngx/lngx.h"

#include <utility>

namespace {

// A custom column is known by its guid, a built-in one by a nonzero code.
bool SlotHoldsColumn(const ColumnSlot& s) {
    return s.isCustom() ? !s.customGuid.empty() : s.code != 0;
}

} // namespace

int ListedSlotCount(const MeasureColumnTable& table) {
    // Slot 0 counts without a test. With slots 1 to 4 filled and 5 empty the result is 5, even if
    // slot 6 is filled.
    int n = 1;
    while (n < kColumnSlots && SlotHoldsColumn(table.columns[std::size_t(n)]))
        ++n;
    return n;
}

QString SlotCaption(const ColumnSlot& slot) {
    // A custom slot returns its caption even when empty, as it has no built-in text to fall back
    // on.
    if (!slot.caption.isEmpty() || slot.isCustom())
        return slot.caption;
    return lngx_string(BuiltInColumnCaptionKey(slot.code));
}

bool MoveLayoutSlotUp(MeasureColumnTable& table, int index) {
    // Slots 0 and 1 keep their places, so 3 is the lowest index that can go up.
    if (index < 3 || index >= ListedSlotCount(table))
        return false;
    std::swap(table.columns[std::size_t(index)], table.columns[std::size_t(index - 1)]);
    return true;
}

bool MoveLayoutSlotDown(MeasureColumnTable& table, int index) {
    // With 6 listed slots, index 4 can go down to 5, while 5 is refused as the last.
    if (index < 2 || index + 1 >= ListedSlotCount(table))
        return false;
    std::swap(table.columns[std::size_t(index)], table.columns[std::size_t(index + 1)]);
    return true;
}

void ResetLayoutToDefault(MeasureColumnTable& table, UserLists& lists, int dpi) {
    std::array<std::int32_t, kColumnSlots> widths{};
    // Widths belong to positions, not columns: they are saved here and put back after the rebuild.
    for (std::size_t k = 0; k < widths.size(); ++k)
        widths[k] = table.columns[k].width;
    for (CustomColumn& c : lists.columns)
        c.shown = true;
    BuildDefaultColumnLayout(table, lists, dpi);
    for (std::size_t k = 0; k < widths.size(); ++k)
        table.columns[k].width = widths[k];
    // Slots past the listed run hold no listed column, so they are hidden.
    for (std::size_t k = std::size_t(ListedSlotCount(table)); k < widths.size(); ++k)
        table.columns[k].visible = 0;
}

bool SameLayout(const MeasureColumnTable& a, const MeasureColumnTable& b) {
    for (std::size_t k = 0; k < a.columns.size(); ++k) {
        const ColumnSlot& x = a.columns[k];
        const ColumnSlot& y = b.columns[k];
        if (x.width != y.width || x.visible != y.visible || x.code != y.code ||
            x.customGuid != y.customGuid || x.caption != y.caption)
            return false;
    }
    return true;
}

bool ApplyListLayout(const MeasureColumnTable& working) {
    // An unchanged layout sends no event.
    if (SameLayout(working, Measure().columns))
        return false;
    Measure().columns = working;
    AnnounceListLayoutChanged();
    return true;
}

void CommitCalculations(std::list<CustomCalculation> calculations) {
    // Stored first, so that saving and listeners both work from the new list.
    MeasureLists().calculations = std::move(calculations);
    SaveCustomCalculations();
    AnnounceListLayoutChanged();
}

void AnnounceListLayoutChanged() {
    // The null set means the event concerns no particular layer set.
    BroadcastMeasureEvent(nullptr, MeasureEvent::ListLayoutChanged, nullptr);
}
