#pragma once
// The capture library as the camera module starts and ends it, the device list it enumerates, and
// the device notices that re-enumerate it.

class QObject;
class QString;
struct TriggeredSaveServices;
struct VcoreSession;

// Starts the capture library for the main window (which receives its device changes); ends it.
void StartCaptureLibrary(QObject* mainWindow);
void FinishCaptureLibrary();

// Rebuilds the device list from the capture library's sources and the configured devices; true
// when the list changed.
bool EnumerateCameras();

// What a source received before its start failed (a stream's container and codec); empty when
// nothing.
QString CaptureStartFailureDetail(VcoreSession* capture);

// Capture-device arrival and removal notifications for the main window (video4linux devices): each
// notice re-enumerates the cameras through the main window's device-change message.
void WatchCaptureDevices(QObject* mainWindow);

// The capture library's per-frame hook, on its capture thread: a frame of the camera whose triggered
// frames go to disk is grabbed and queued (SaveTriggeredFrame); frames of other cameras are left.
void OnCaptureLibraryFrame(VcoreSession* capture);
void OnCaptureLibraryFrame(VcoreSession* capture, const TriggeredSaveServices& services);
