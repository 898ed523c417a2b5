#include "camera/preset_import.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<CameraPreset> presets(1);
    const PresetImportResult result =
        ImportPresetBytes({data, size}, QStringLiteral("Simulated Microscope Camera"), &presets);
    if (result == PresetImportResult::Ok && 84 + presets.size() * 376 > size)
        __builtin_trap(); // every imported record came from at least its oldest size of bytes
    if (result != PresetImportResult::Ok && presets.size() != 1)
        __builtin_trap(); // a refused file leaves the list alone
    return 0;
}
