#pragma once
// The camera device commands: the camera list at the top of the Camera menu, bringing the camera
// window forward, the ST4 guiding test, the diagnosis, and the service and vendor-request dialogs
// (keys only).

class ModuleHost;

void RegisterCameraDeviceCommands(ModuleHost& host);
