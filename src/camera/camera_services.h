#pragma once
// What start-up and shutdown need of the camera session subsystem. The camera SDKs are built in and
// there is no save queue yet.

#include "sdk/capture/vcore.h"

#include <QObject>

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
inline void StartCaptureLibrary(QObject* mainWindow) {
    VcoreInitParams params;
    params.mainWindow = mainWindow;
    vcore_init(params);
}
inline void FinishCaptureLibrary() {
    vcore_fini();
}

// Rebuilds the device list from the capture library's sources and the configured devices; true
// when the list changed.
bool EnumerateCameras();

// Capture-device arrival and removal notifications for the main window (video4linux devices): each
// notice re-enumerates the cameras through the main window's device-change message.
void WatchCaptureDevices(QObject* mainWindow);

// Astronomy targets from the per-user file; false when it cannot be read.
inline bool LoadTargetList() {
    return false;
}

// Save queue: clears its running flag under its mutex, wakes every writer and awaits them all.
inline void StopSaveQueue() {}
