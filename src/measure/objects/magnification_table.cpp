/*
 * Finds the current calibration in one table shared by the whole program, where a slot without a
 * name counts as unused.
 */
#include "measure/objects/magnification_table.h"

const MagnificationEntry* MagnificationTable::Current() const {
    if (current_ < 0 || current_ >= kMagnificationSlots)
        return nullptr;
    const MagnificationEntry& e = entries_[std::size_t(current_)];
    return e.name.isEmpty() ? nullptr : &e;
}

int MagnificationTable::Count() const {
    int n = 0;
    while (n < kMagnificationSlots && !entries_[std::size_t(n)].name.isEmpty())
        ++n;
    return n;
}

void MagnificationTable::Clear() {
    // The table keeps its full size, which the index check in Current relies on.
    entries_.assign(kMagnificationSlots, MagnificationEntry{});
    current_ = -1;
}

void MagnificationTable::ClampCurrentIndex() {
    const int n = Count();
    if (n == 0)
        return;
    if (current_ < 0)
        current_ = -1;
    else if (current_ >= n)
        current_ = n - 1;
}

MagnificationTable& Magnifications() {
    static MagnificationTable table;
    return table;
}

double GetCalibrationScale(const ResolutionPair* resolution) {
    const MagnificationEntry* entry = Magnifications().Current();
    if (!entry)
        return 0;
    // An entry of 2,000,000 pixels per metre with the pair 4000 and 2000 gives 1,000,000. A zero
    // on either side leaves the entry unscaled and avoids dividing by zero.
    if (resolution && resolution->first != 0 && resolution->second != 0)
        return entry->pixelsPerMetre * double(resolution->second) / double(resolution->first);
    return entry->pixelsPerMetre;
}
