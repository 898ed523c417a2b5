#include "composite/colour/composite_preset_store.h"

#include "platform/list_merge.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/shared_file_lock.h"

#include <algorithm>

namespace {

// A stored value holds the tag, the digest and the count before any preset.
constexpr qsizetype kPresetHeadBytes = 32;

} // namespace

std::optional<std::vector<CompositePreset>> ReadStoredPresets(Profile& profile) {
    // The file may have changed under another instance's hand since this one last looked.
    profile.Sync();
    QByteArray stored;
    if (!settings::Get(profile, settings::kColourCompositePresets, &stored) ||
        stored.size() <= kPresetHeadBytes)
        return std::nullopt;
    return ParseCompositePresets(stored);
}

std::vector<CompositePreset> StorePresetsMerged(Profile& profile, const std::vector<CompositePreset>& base,
                                                const std::vector<CompositePreset>& presets) {
    const SharedFileLock lock(profile.filePath());
    const std::vector<CompositePreset> theirs = ReadStoredPresets(profile).value_or(base);
    std::vector<CompositePreset> merged =
        MergeListChanges(base, presets, theirs, [](const CompositePreset& p) { return p.name; });
    if (int(merged.size()) > kMaxCompositePresets) {
        // Too many together: this instance's presets are kept, then the others' in their order.
        std::stable_partition(merged.begin(), merged.end(), [&presets](const CompositePreset& p) {
            return std::any_of(presets.begin(), presets.end(),
                               [&p](const CompositePreset& own) { return own.name == p.name; });
        });
        merged.resize(kMaxCompositePresets);
    }
    settings::Put(profile, settings::kColourCompositePresets, SerializeCompositePresets(merged));
    profile.Sync();
    return merged;
}
