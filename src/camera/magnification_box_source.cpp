/*
 * Hands the toolbar box the entries of the shared magnification table and passes its selection
 * through by index.
 */
#include "camera/magnification_box_source.h"

#include "measure/objects/magnification_table.h"

std::vector<MagnificationChoice> MagnificationTableBoxSource::Magnifications() {
    std::vector<MagnificationChoice> entries;
    const MagnificationTable& table = ::Magnifications();
    // Stops at the first unnamed slot, so a position in the returned list equals the table index
    // that the current-entry calls use.
    for (int i = 0; i < kMagnificationSlots && !table[i].name.isEmpty(); ++i)
        entries.push_back({table[i].name, table[i].unitAbbreviation});
    return entries;
}

int MagnificationTableBoxSource::CurrentMagnification() {
    return ::Magnifications().currentIndex();
}

void MagnificationTableBoxSource::SetCurrentMagnification(int index) {
    ::Magnifications().SetCurrentIndex(index);
}
