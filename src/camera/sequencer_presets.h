#pragma once
// Named step lists of the hardware sequencer, kept in the profile as one binary value guarded by an
// MD5 digest. Little-endian: a 16-byte tag, the MD5 of every byte from offset 32 on, the preset count
// P, then P records: name length L in UTF-16 units, the name (UTF-16LE, no terminator), the step
// count S and S steps (exposure in microseconds, then gain; 32 bits each). An empty list is 36 bytes.

#include "camera/trigger_runs.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <vector>

struct SequencerPreset {
    QString name; // at most kSequencerPresetNameUnits units
    std::vector<SequencerStep> steps;
    friend bool operator==(const SequencerPreset& a, const SequencerPreset& b) {
        return a.name == b.name && a.steps.size() == b.steps.size() &&
               std::equal(a.steps.begin(), a.steps.end(), b.steps.begin(), [](const auto& x, const auto& y) {
                   return x.exposureUs == y.exposureUs && x.gain == y.gain;
               });
    }
};

constexpr int kMaxSequencerPresets = 32;
constexpr int kSequencerPresetNameUnits = 255;

QByteArray WriteSequencerPresets(const std::vector<SequencerPreset>& presets);
// The presets of a stored value; a value with a foreign tag, a wrong digest or a count that cannot
// fit (more than 32 presets, or more than the bytes after the count could hold) reads as no presets.
// A record cut short ends the reading; the presets from there on keep what was read of them.
std::vector<SequencerPreset> ReadSequencerPresets(const QByteArray& block);

// The presets stored in the profile (Sequencer/save); `current` when no value longer than 32 bytes
// is stored.
std::vector<SequencerPreset> LoadSequencerPresets(const std::vector<SequencerPreset>& current);
void StoreSequencerPresets(const std::vector<SequencerPreset>& presets);
