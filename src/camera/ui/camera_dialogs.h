#pragma once
// Makes the side bar's camera dialogs. A dialog whose controls are not built yet has no window, so
// the side bar leaves its group out rather than show an empty one.

#include "camera/side_bar_groups.h"
#include "camera/ui/camera_base_dlg.h"

#include <memory>

// The dialog's window, named by its template id, with its class in the "dialogClass" property,
// translated and laid out; null when the dialog is not built yet.
std::unique_ptr<CCameraBaseDlg> MakeCameraDialog(CameraDialog dialog, const CameraContext& context);
