#pragma once
// The capture library as the camera module starts and ends it, the device list it enumerates, and
// the device notices that re-enumerate it.

class QObject;

// Starts the capture library for the main window (which receives its device changes); ends it.
void StartCaptureLibrary(QObject* mainWindow);
void FinishCaptureLibrary();

// Rebuilds the device list from the capture library's sources and the configured devices; true
// when the list changed.
bool EnumerateCameras();

// Capture-device arrival and removal notifications for the main window (video4linux devices): each
// notice re-enumerates the cameras through the main window's device-change message.
void WatchCaptureDevices(QObject* mainWindow);
