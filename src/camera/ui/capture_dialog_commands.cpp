#include "camera/ui/capture_dialog_commands.h"

#include "camera/ui/camera_window.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"

void RegisterCaptureDialogCommands(ModuleHost& host) {
    for (unsigned id : {unsigned(cmd::ID_DEVICE_PROPERTIES), unsigned(cmd::ID_DEVICE_FORMAT)}) {
        CommandRegistration command;
        command.id = id;
        command.run = [&host, id] {
            if (CameraWindowController* camera = CameraWindowController::Current())
                camera->OnCaptureDialog(id);
            host.Window().RefreshCommandStates();
        };
        command.update = [id] {
            CameraWindowController* camera = CameraWindowController::Current();
            return camera ? camera->OnUpdateCaptureDialog(id) : CommandState{};
        };
        host.AddCommand(std::move(command));
    }
}
