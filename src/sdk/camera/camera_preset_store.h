#pragma once
// Presets: named sets of the camera's own settings kept in the camera beside its factory settings.
// A record begins with its name, UTF-16LE and NUL-terminated; the header with the camera's product
// text; the rest of both is the camera's. LoadPreset takes -1 for the factory settings. Cameras
// without presets fail (negative); see CameraPresetError for the codes.

#include <cstdint>
#include <string>

class CameraPresetStore {
public:
    static constexpr int kPresetHeaderSize = 64;
    static constexpr int kPresetRecordSize = 456;

    virtual ~CameraPresetStore() = default;

    virtual int GetPresetCount() const { return -1; }
    virtual int GetPresetHeader(std::uint8_t* /*header*/) const { return -1; }
    virtual int GetPreset(int /*index*/, std::uint8_t* /*record*/) const { return -1; }
    virtual int SavePreset(const std::u16string& /*name*/) { return -1; }
    virtual int LoadPreset(int /*index*/) { return -1; }
    virtual int OverwritePreset(int /*index*/) { return -1; }
    virtual int ReplacePresets(const std::uint8_t* /*records*/, int /*count*/) { return -1; }
};
