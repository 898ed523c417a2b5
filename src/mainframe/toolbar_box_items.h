#pragma once
// What the main toolbar's boxes hold and how their texts read: the zoom box's typed percentages and
// fit modes, the length units, the magnification entries, the astronomy targets and image types.
// Plain data and rules; the boxes themselves live in the window.

#include "platform/toolbar_box_sources.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The zoom box: a whole percentage, or -1, -2, -3 for the fit modes named by "ids_zoom0".."ids_zoom2".
// Leading blanks are skipped; after the number only blanks may follow, with at most one '%' among
// them. Nothing for an empty or unreadable text.
std::optional<int> ParseZoomText(const QString& text, const std::array<QString, 3>& fitModeNames);

constexpr int kUnitBoxSlots = 24;
// Slot 0 (pixels) by its name, then the slots from 1 while they are in use: "name (abbreviation)", or
// the name alone when both are equal.
std::vector<QString> UnitBoxItems(const std::vector<UnitChoice>& units);
// The slot from 1 whose abbreviation is the given one (slots in use only); -1 when none.
int UnitSlotWithAbbreviation(const std::vector<UnitChoice>& units, const QString& abbreviation);

constexpr int kMagnificationBoxSlots = 1024;
// How many entries the box lists: those before the first one without a name (at most 1024).
int NamedMagnificationCount(const std::vector<MagnificationChoice>& entries);
// The named entries, then the "none" item.
std::vector<QString> MagnificationBoxItems(const std::vector<MagnificationChoice>& entries,
                                           const QString& noneText);
// The item to select for the current index: the entry when it is listed, else the "none" item.
int MagnificationBoxSelection(const std::vector<MagnificationChoice>& entries, int currentIndex);
// The current index a chosen item makes: the entry when it is listed, else -1 (none).
int MagnificationForBoxItem(const std::vector<MagnificationChoice>& entries, int item);

// The astronomy target box: the target names, then "none"; the current target's item, else the last.
std::vector<QString> TargetBoxItems(const std::vector<QString>& targets, const QString& noneText);
int TargetBoxSelection(const std::vector<QString>& targets, const QString& currentTarget);
// The target a chosen item names; "NA" (no target) outside the list.
QString TargetForBoxItem(const std::vector<QString>& targets, int item);

// The astronomy image-type box: the five frame kinds by their translation keys.
const std::array<const char*, 5>& ImageTypeKeys();
// The item whose text equals the stored type, else the first.
int ImageTypeBoxSelection(const std::vector<QString>& items, const QString& storedType);
// What the profile keeps for a box item: its text, or "NA" when nothing is chosen.
QString StoredImageType(const std::vector<QString>& items, int item);
