#pragma once
// The colour composite's preset dialogs: the name of a new or renamed preset (unique among the
// presets) and the management list (rename, remove; OK stores the list).

#include "composite/colour/composite_presets.h"

#include <optional>

class QWidget;

// The trimmed name, at most 63 characters; nothing on Cancel. A name another preset has is refused.
std::optional<QString> AskPresetName(const QString& initial, const std::vector<CompositePreset>& presets,
                                     QWidget* parent);
// True when the user pressed OK (the stored presets were rewritten).
bool ManageCompositePresets(QWidget* parent);
