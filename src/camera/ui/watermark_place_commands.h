#pragma once
// The Camera menu's commands that place the watermark on the current camera window's live video:
// Rotate To... and Move to... open the capture library's dialogs; Rotate to zero and Move to zero
// turn or move it back by the angle or offset it has. Each is offered while a watermark is set (the
// "to zero" ones only while there is an angle or offset to undo).

class ModuleHost;

void RegisterWatermarkPlaceCommands(ModuleHost& host);
