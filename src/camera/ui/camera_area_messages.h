#pragma once
// The main window's messages about the camera areas of the current camera window's live view: the
// side bar's show requests (first parameter 1 show or 0 hide, second the CameraArea).

#include "platform/module_host.h"

void RegisterCameraAreaHandlers(ModuleHost& host);
