#pragma once
// The colour-composite presets in the settings file, which every running instance writes (the
// astronomy configuration runs several): reading takes in what the others saved, and saving merges,
// under a lock, this instance's changes since it read the presets into what the file holds now
// (presets matched by name), instead of writing its whole list over theirs.

#include "composite/colour/composite_presets.h"

#include <optional>
#include <vector>

class Profile;

// The stored presets as the file holds them now; none when the value is absent or too short to
// hold any (the caller keeps what it had).
std::optional<std::vector<CompositePreset>> ReadStoredPresets(Profile& profile);

// Stores presets merged with what others stored since base was read; returns the merged list (at
// most kMaxCompositePresets, this instance's own first when there are more).
std::vector<CompositePreset> StorePresetsMerged(Profile& profile, const std::vector<CompositePreset>& base,
                                                const std::vector<CompositePreset>& presets);
