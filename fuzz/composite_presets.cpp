#include "composite/colour/composite_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray value(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<CompositePreset> presets = ParseCompositePresets(value);
    if (presets.size() > std::size_t(kMaxCompositePresets))
        __builtin_trap();
    std::size_t channels = 0;
    for (const CompositePreset& preset : presets) {
        if (preset.name.size() > kMaxCompositePresetName)
            __builtin_trap();
        channels += preset.channels.size();
    }
    if (channels * 28 > size)
        __builtin_trap(); // every channel came from 28 bytes of the value
    // What was read writes back and reads again the same.
    if (!presets.empty() && ParseCompositePresets(SerializeCompositePresets(presets)) != presets)
        __builtin_trap();
    return 0;
}
