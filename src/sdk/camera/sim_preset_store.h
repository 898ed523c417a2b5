#pragma once
// The simulated camera's presets of the exposure, gain, colour, level, pace and power-line
// settings; the factory settings also undo ROI, binning and rotation.

#include "sdk/camera/camera_preset_store.h"
#include "sdk/camera/sim_camera_part.h"

class SimPresetStore final : public CameraPresetStore, private SimCameraPart {
public:
    explicit SimPresetStore(SimCameraShared& shared) : SimCameraPart(shared) {}

    int GetPresetCount() const override;
    int GetPresetHeader(std::uint8_t* header) const override;
    int GetPreset(int index, std::uint8_t* record) const override;
    int SavePreset(const std::u16string& name) override;
    int LoadPreset(int index) override;
    int OverwritePreset(int index) override;
    int ReplacePresets(const std::uint8_t* records, int count) override;
};
