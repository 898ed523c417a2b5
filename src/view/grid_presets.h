#pragma once
// Grid presets: named sets of overlay grid lines kept in one process-wide list and in the per-user
// ".grid" file. The file is a 16-byte tag, a preset count, the presets (name length, UTF-16 name,
// line count, 16-byte line records) and the MD5 digest of everything after the tag. An older
// generation (another tag, 8-byte records without the metric spacing) is read and converted.

#include "view/grid_lines.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

struct GridPreset {
    QString name;
    std::vector<GridLine> lines;
    friend bool operator==(const GridPreset& a, const GridPreset& b) {
        return a.name == b.name && a.lines.size() == b.lines.size() &&
               std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(),
                          [](const GridLine& x, const GridLine& y) {
                              return x.flags == y.flags && x.position == y.position && x.spacing == y.spacing;
                          });
    }
};

// The Preset menu reaches this many presets; Add Preset refuses more.
inline constexpr int kMaxGridPresets = 20;

namespace GridPresetResult {
enum : int { Ok = 0, CannotOpen = -2, Damaged = -3 };
} // namespace GridPresetResult

// The file's bytes in the current generation.
QByteArray GridPresetFileBytes(const std::vector<GridPreset>& presets);
// The Preset menu's entries: the first kMaxGridPresets names, each '&' doubled so that it shows
// itself rather than underlining the next letter.
std::vector<QString> PresetMenuTexts(const std::vector<QString>& presetNames);
std::vector<QString> PresetMenuTexts(const std::vector<GridPreset>& presets);

// Reads either generation; Damaged (the list untouched) for a wrong tag, counts or lengths beyond
// the bytes, or a digest that does not match.
int ParseGridPresetBytes(std::span<const std::uint8_t> bytes, std::vector<GridPreset>& presets);

// Replaces the list with the file's presets; on any failure the list is empty.
int LoadGridPresets(const QString& path, std::vector<GridPreset>& presets);
// Writes through a temporary file that replaces the old one only when complete; CannotOpen when
// the file could not be written.
int WriteGridPresetFile(const QString& path, const std::vector<GridPreset>& presets);

// The process-wide list, and its per-user file (empty when no path can be made).
std::vector<GridPreset>& TheGridPresets();
QString GridPresetFilePath();
// Writes the list to the per-user file; false when it could not be written.
bool SaveGridPresets();
