#pragma once
// The model of the Save As dialog: which file types an image can take, the format a type means,
// the name's extension following the type, and the initially selected type.

#include "image/packed_dib.h"

#include <QString>
#include <QStringList>

#include <vector>

constexpr int kFormatTft = 64;
constexpr int kFormatFits = 65;

struct SaveTypeEntry {
    QString label;
    QStringList patterns; // "*.png", ...
};

// Bits per channel the dialog is built with.
int SaveDialogBitsPerChannel(const PackedDib& image);
// The file types for an image with a measurement size probe.
std::vector<SaveTypeEntry> BuildSaveFilter(const PackedDib& image, std::size_t probe, bool astronomyMode);
// Format id of an entry: library id, 64 TFT, 65 FITS, 0 unknown.
int FormatOfEntry(const SaveTypeEntry& entry, bool astronomyMode);
// The name with the entry's extension (kept when it already matches one of its patterns).
QString RenameForType(const QString& name, const SaveTypeEntry& entry);
// The entry chosen first for a proposed name, a default extension or the last used extension.
int SelectInitialType(const std::vector<SaveTypeEntry>& entries, const QString& name,
                      const QString& defaultExt, const QString& lastExt);
// The proposed name for a path and size probe (step 1 of the dialog).
QString ProposeSaveName(const QString& path, std::size_t probe, bool astronomyMode, bool* kept);
// Extension lower-cased for `titleext`/`save`; empty when it is not to be stored (tft).
QString ExtensionToRemember(const QString& path);
