/*
 * Parses arbitrary bytes as grid presets and traps when an accepted list does not survive being
 * written and read again.
 */
#include "view/grid_presets.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<GridPreset> presets;
    // Refused input ends here, since there is no list to compare.
    if (ParseGridPresetBytes({data, size}, presets) != GridPresetResult::Ok)
        return 0;
    // What reads whole writes back and reads again to the same list.
    const QByteArray rewritten = GridPresetFileBytes(presets);
    std::vector<GridPreset> again;
    if (ParseGridPresetBytes(
            {reinterpret_cast<const std::uint8_t*>(rewritten.constData()), std::size_t(rewritten.size())},
            again) != GridPresetResult::Ok ||
        again != presets)
        __builtin_trap();
    return 0;
}
