#include "camera/capture_library.h"

#include "camera/camera_list.h"
#include "camera/device_change.h"
#include "camera/triggered_frame_saver.h"
#include "config/app_identity.h"
#include "sdk/capture/vcore.h"
#include "sdk/capture/vcore_stream.h"

void StartCaptureLibrary(QObject* mainWindow) {
    VcoreInitParams params;
    params.mainWindow = mainWindow;
    params.onFrame = [](HVCORE capture) { OnCaptureLibraryFrame(capture); };
    vcore_init(params);
    // Network cameras' setting also decides how RTSP streams send their pictures.
    StreamOpenOptions streams;
    streams.rtspOverTcp = Identity().rtpOverRtsp;
    vcore_set_stream_options(streams);
}

void FinishCaptureLibrary() {
    vcore_fini();
}

bool EnumerateCameras() {
    return Cameras().Enumerate(Identity().devices, true, &vcore_enum_device);
}

void WatchCaptureDevices(QObject* mainWindow) {
    if (mainWindow && !mainWindow->findChild<DeviceChangeWatcher*>(QString(), Qt::FindDirectChildrenOnly))
        new DeviceChangeWatcher(mainWindow); // owned by the main window
}

void OnCaptureLibraryFrame(HVCORE capture) {
    OnCaptureLibraryFrame(capture, TriggeredSaveServices{});
}

void OnCaptureLibraryFrame(HVCORE capture, const TriggeredSaveServices& services) {
    // The snapshot names the current camera window's capture; another window's frames are not its.
    if (capture && CurrentTriggeredSaveSnapshot().capture == capture)
        SaveTriggeredFrame(services);
}

QString CaptureStartFailureDetail(VcoreSession* capture) {
    return vcore_start_failure_detail(capture);
}
