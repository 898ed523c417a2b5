#pragma once
// What start-up and shutdown need of the camera session subsystem. Until it is filled in: no camera
// SDK to load, no cameras, no save queue to drain.

#include <cstdint>

// Loads the camera SDKs and reads their default auto-exposure (DllGetDefAE). False when a required
// SDK is missing; *missingFile then names it.
struct CameraSdkDefaults {
    bool hasDefaultAe = false;
    int defaultAeResult = -1;
    std::uint32_t defaultAeTimeUs = 0;
    std::uint16_t defaultAeGain = 0;
};
inline bool LoadCameraSdks(CameraSdkDefaults* /*defaults*/, const char** /*missingFile*/) {
    return true;
}

// Capture library: its marker module (company and product name the settings), the library itself
// (started by the main window's creation) and both finished at exit.
inline void StartCaptureMarkers() {}
inline void StartCaptureLibrary(void* /*mainWindow*/) {}
inline void FinishCaptureLibrary() {}

// Rebuilds the device list; true when the list of names changed.
inline bool EnumerateCameras() {
    return false;
}

// Capture-device arrival and removal notifications for the main window (video4linux devices).
inline void WatchCaptureDevices(void* /*mainWindow*/) {}

// Astronomy targets from the per-user file; false when it cannot be read.
inline bool LoadTargetList() {
    return false;
}

// Save queue: clears its running flag under its mutex, wakes every writer and awaits them all.
inline void StopSaveQueue() {}
