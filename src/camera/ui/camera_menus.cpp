/*
 * Holds the camera module's menu entries as one constant table and hands it out as a span. A row
 * names its menu, a group in it, a number that rises in tens within the group, and a command id.
 * The two menu bar rows carry command 0 and the same menu key, one for each mode; the astronomy
 * row adds "mnu_capture", the key FillCameraMenu looks up in that mode. The rows of the overlay
 * group are limited to microscope mode.
 */
#include "camera/ui/camera_menus.h"

#include "platform/command_ids.h"

namespace {

using G = MenuGroup;

// The list of cameras goes above these once the main window stands (FillCameraMenu).
constexpr MenuEntry kCameraMenus[] = {
    {kMenuBar, G::BarCamera, 0, 0, MenuShown::Microscope, "mnu_camera"},
    {kMenuBar, G::BarCamera, 0, 0, MenuShown::Astronomy, "mnu_camera", "mnu_capture"},

    {"mnu_file", G::FileOpen, 30, cmd::ID_FILE_OPEN_BROADCAST},
    {"mnu_camera", G::CameraCapture, 10, cmd::ID_CAPTURE_IMAGE},
    // Start/Pause of the live video, with the Pause key.
    {"mnu_camera", G::CameraCapture, 20, cmd::ID_START_PAUSE},
    {"mnu_camera", G::CameraCapture, 30, cmd::ID_RECORD},
    {"mnu_camera", G::CameraCapture, 40, cmd::ID_BATCH_RECORD},
    {"mnu_camera", G::CameraCapture, 50, cmd::ID_TIME_LAPSE},
    {"mnu_camera", G::CameraCapture, 60, cmd::ID_BROADCAST},
    {"mnu_camera", G::CameraCapture, 70, cmd::ID_ACTIVATE_VIDEO_WINDOW},
    {"mnu_camera", G::CameraFolders, 10, cmd::ID_OPEN_RECORD_FOLDER},
    {"mnu_camera", G::CameraFolders, 20, cmd::ID_OPEN_IMAGE_FOLDER},
    {"mnu_camera", G::CameraOverlay, 10, cmd::ID_VIDEO_OVERLAY, MenuShown::Microscope},
    {"mnu_camera", G::CameraOverlay, 20, cmd::ID_VIDEO_WATERMARK, MenuShown::Microscope},
    {"mnu_camera", G::CameraOverlay, 30, cmd::ID_WATERMARK_ROTATE_TO, MenuShown::Microscope},
    {"mnu_camera", G::CameraOverlay, 40, cmd::ID_WATERMARK_ROTATE_TO_ZERO, MenuShown::Microscope},
    {"mnu_camera", G::CameraOverlay, 50, cmd::ID_WATERMARK_MOVE_TO, MenuShown::Microscope},
    {"mnu_camera", G::CameraOverlay, 60, cmd::ID_WATERMARK_MOVE_TO_ZERO, MenuShown::Microscope},
    {"mnu_camera", G::CameraOverlay, 70, cmd::ID_CAMERA_DIAGNOSE, MenuShown::Microscope},
    {"mnu_camera", G::CameraDevice, 10, cmd::ID_DEVICE_PROPERTIES},
    {"mnu_camera", G::CameraDevice, 20, cmd::ID_DEVICE_FORMAT},

    {"mnu_tools", G::ToolsGuiding, 10, cmd::ID_ST4_GUIDING},
};

} // namespace

// The span points into a table with static storage, so callers may keep it for as long as the
// program runs, without a copy.
std::span<const MenuEntry> CameraMenuTable() {
    return kCameraMenus;
}
