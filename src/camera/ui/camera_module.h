#pragma once
// The camera module: the camera side bar (pane 21), the camera and capture commands, the main
// window's camera messages, the capture library's and the device list's start-up and shutdown
// steps, the astronomy target list and the video watermark command.

#include "camera/capture_live_source.h"
#include "platform/module_host.h"

#include <memory>

class CameraFramesService;
class CameraPaneSideBar;
class CameraFailureReport;
class CameraSourceWindows;
class AstronomyTargetService;
class SaveFailureSink;

class CameraModule final : public Module {
public:
    CameraModule();
    ~CameraModule() override;

    void Start(ModuleHost& host) override;
    void Stop() override;

private:
    std::unique_ptr<CameraPaneSideBar> sideBar_;
    std::unique_ptr<CameraFailureReport> failures_;
    std::unique_ptr<AstronomyTargetService> targets_;
    std::unique_ptr<SaveFailureSink> saveFailures_;
    std::unique_ptr<CameraFramesService> frames_;
    std::unique_ptr<CameraSourceWindows> sourceWindows_;
    CaptureVideoFiles videoFiles_;
};
