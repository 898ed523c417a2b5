#pragma once
// Colour-composite presets and their stored form: one binary value holding a 16-byte tag, the MD5 of
// the rest (it detects damage, nothing more), the preset count and the presets, little-endian, names
// in UTF-16LE. A damaged value gives no presets; a value cut short keeps what was read before the end.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

constexpr int kMaxCompositePresets = 32;
constexpr int kMaxCompositePresetName = 63;

struct PresetChannel {
    std::int32_t dye = 0;
    std::int32_t brightness = 50;
    std::int32_t contrast = 50;
    std::int32_t gamma = 50;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t background = 0;
    friend bool operator==(const PresetChannel&, const PresetChannel&) = default;
};

struct CompositePreset {
    QString name;
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    std::int32_t gamma = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::vector<PresetChannel> channels;
    friend bool operator==(const CompositePreset&, const CompositePreset&) = default;
};

QByteArray SerializeCompositePresets(const std::vector<CompositePreset>& presets);
// At most 32 presets, names of at most 63 units; every count is bounded by the bytes left.
std::vector<CompositePreset> ParseCompositePresets(const QByteArray& bytes);

// A preset name as a menu shows it literally ("&" doubled).
QString PresetMenuText(const QString& name);
