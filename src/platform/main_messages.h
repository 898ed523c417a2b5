#pragma once
// Numbers of the private messages that child windows, dialogs and workers send to the main window
// and to child frames. They keep their historic numbers so that every subsystem agrees on them.

namespace msg {

enum : int {
    // A menu, toolbar or pane command (wParam: the command id), offered to the active child first.
    MSG_COMMAND = 0x0111,
    // A global hot key was pressed (wParam: GlobalHotKeys::Key); the camera session takes the
    // snapshot key.
    MSG_HOTKEY = 0x0312,
    MSG_FRAME_CREATED = 1124,
    MSG_OPEN_PATH = 1125,
    MSG_STATUS_VIDEO = 1132,
    MSG_STATUS_BROWSE = 1133,
    MSG_STATUS_IMAGE = 1134,
    MSG_MAGNIFICATION_CHANGED = 1138,
    MSG_OPEN_DIB = 1141,
    MSG_UPDATE_COMMAND_UI = 1145,
    MSG_COMPOSITE_OUTPUT = 1146,
    MSG_CLOSE_FRAME = 1147,
    // To a new video window: open a video file (lParam 0) or a stream URL (lParam 1); owns the text.
    MSG_OPEN_FILE_OR_URL = 1150,
    MSG_SEND_COMMAND = 1151,
    MSG_SHOW_CAMERA_AREA = 1152,
    MSG_SET_RESOLUTION = 1153,
    MSG_FLIP_CHANGED = 1154,
    MSG_STATUS_THUMBNAIL = 1161,
    MSG_STATUS_STITCH = 1162,
    MSG_STATUS_EDF = 1163,
    MSG_DEVICE_CHANGED = 1164,
    MSG_UNITS_CHANGED = 1230,
    MSG_STATUS_PANE_MENU = 1324,
    MSG_STATUS_IDLE = 1325,
    MSG_FILL_CAMERA_LIST = 1426,
    // Opens a video file (lParam 0) or a stream URL (lParam 1) in a live window; owns the text.
    MSG_OPEN_VIDEO = 1428,
    // A video source could not start: owned source name, failure code in lParam.
    MSG_VIDEO_START_FAILED = 1429,
    MSG_REBUILD_CAMERA_GROUPS = 1524,
    MSG_CLOSE_IMAGE_WINDOWS = 1924,
    MSG_SHOW_PANE = 1927,
    // Download worker to its progress dialog: wParam percent (lParam 0), or finished (lParam 1).
    MSG_DOWNLOAD_PROGRESS = 1929,
    MSG_SER_FRAME_INDEX = 1930,
    MSG_EDF_ERROR = 1933,
    MSG_EDF_RESULT = 2028,
};

} // namespace msg
