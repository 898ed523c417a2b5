#include "view/image_memory.h"

ImageMemoryVerdict ImageMemoryWarnings::Check(const ImageMemoryState& state, std::uint64_t pictureBytes) {
    const std::uint64_t after = state.inUse + 2 * pictureBytes; // the picture and its display copy
    const std::uint64_t installed = state.installedMiB << 20;
    if (installed != 0 && after > installed / 100 * kImageMemoryShareOfInstalledPercent)
        return ImageMemoryVerdict::PastInstalledMemory;
    if (state.budget == 0 || after <= state.budget) {
        budgetTold_ = false; // below again: the next crossing is told
        return ImageMemoryVerdict::Fine;
    }
    if (budgetTold_)
        return ImageMemoryVerdict::Fine;
    budgetTold_ = true;
    return ImageMemoryVerdict::PastDisplayBudget;
}

ImageMemoryWarnings& SnapshotMemoryWarnings() {
    static ImageMemoryWarnings warnings;
    return warnings;
}
