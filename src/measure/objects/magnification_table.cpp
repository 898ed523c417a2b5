#include "measure/objects/magnification_table.h"

const MagnificationEntry* MagnificationTable::Current() const {
    if (current_ < 0 || current_ >= kMagnificationSlots)
        return nullptr;
    const MagnificationEntry& e = entries_[std::size_t(current_)];
    return e.name.isEmpty() ? nullptr : &e;
}

MagnificationTable& Magnifications() {
    static MagnificationTable table;
    return table;
}

double GetCalibrationScale(const ResolutionPair* resolution) {
    const MagnificationEntry* entry = Magnifications().Current();
    if (!entry)
        return 0;
    if (resolution && resolution->first != 0 && resolution->second != 0)
        return entry->pixelsPerMetre * double(resolution->second) / double(resolution->first);
    return entry->pixelsPerMetre;
}
