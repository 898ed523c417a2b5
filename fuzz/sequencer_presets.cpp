/*
 * Feeds arbitrary bytes to the sequencer preset reader and traps when it returns more presets than
 * the limit or more steps than the input could hold.
 */
#include "camera/sequencer_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray block(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<SequencerPreset> presets = ReadSequencerPresets(block);
    if (presets.size() > std::size_t(kMaxSequencerPresets))
        __builtin_trap();
    std::size_t steps = 0;
    for (const SequencerPreset& preset : presets)
        steps += preset.steps.size();
    // An input of 20 bytes may give two steps, but three would need 24.
    if (steps * 8 > size)
        __builtin_trap(); // every step came from eight bytes of the value
    return 0;
}
