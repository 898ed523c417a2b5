#pragma once
// Makes the side bar's camera dialogs. A group whose dialog is not built yet gets an empty camera
// dialog, so every variant's group order is complete.

#include "camera/side_bar_groups.h"
#include "camera/ui/camera_base_dlg.h"

#include <memory>

// The dialog's window, named by its template id, with its class in the "dialogClass" property,
// translated and laid out.
std::unique_ptr<CCameraBaseDlg> MakeCameraDialog(CameraDialog dialog, const CameraContext& context);
