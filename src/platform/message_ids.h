#pragma once
// Numbers of the private messages (PostScopeMessage / SendScopeMessage) that windows, dialogs, the
// capture library and workers send one another. They keep their historic numbers so that every
// subsystem agrees on them; a number is defined here once, whoever sends or receives it.

namespace msg {

enum : int {
    // A menu, toolbar or pane command (wParam: the command id), offered to the active child first.
    MSG_COMMAND = 0x0111,
    // A device arrived or left (wParam: the event code); the device watcher turns it into
    // MSG_DEVICE_CHANGED.
    MSG_DEVICE_NOTICE = 0x0219,
    // A global hot key was pressed (wParam: GlobalHotKeys::Key); the camera session takes the
    // snapshot key.
    MSG_HOTKEY = 0x0312,

    // Image windows
    MSG_FRAME_CREATED = 1124,
    // A path for a window that is no image window of ours to open (owns the text).
    MSG_OPEN_PATH = 1125,
    MSG_REPAINT_RULERS = 1136,
    MSG_CLOSE_FRAME = 1147, // closes the window without asking
    MSG_IMAGE_ORIGIN = 1224,
    MSG_RULER_MOUSE = 1225,
    MSG_ZOOM_RATIO = 1226,
    // The application lost activation: a view ends what the mouse was doing.
    MSG_CANCEL_MOUSE = 1144,
    // To an image view from the measurement tools before they open a dialog over it: the measuring
    // cursor lines go until the pointer moves over the view again.
    MSG_CLEAR_CURSOR_LINES = 1229,
    MSG_UNITS_CHANGED = 1230, // wParam: a UnitsChange

    // The capture library to the live window and its view
    MSG_CAPTURE_STATE = 1126,
    MSG_DARK_FIELD_PROGRESS = 1127,
    MSG_CAMERA_NOTIFY = 1128,
    MSG_LIVE_SIZE_CHANGED = 1131,
    MSG_LIVE_FRAME = 2124, // a new live frame is ready to paint
    MSG_STILL_READY = 2125,

    // The camera session
    MSG_START_SESSION = 1130,
    MSG_OPEN_CAMERA = 1149,
    // To a live window: owned path, lParam 0 a video file / 1 a stream URL.
    MSG_OPEN_FILE_OR_URL = 1150,
    MSG_OPEN_BROADCAST = 1158,
    MSG_CAMERA_EVENT = 2136, // a native camera event handed back to the camera
    MSG_GREY_LEVEL = 2135,   // to the grey-level window: wParam ten times the area's mean grey level
    MSG_NETWORK_STILL = 2137,

    // To the main window
    MSG_STATUS_VIDEO = 1132, // wParam 2 once a live session is open
    MSG_STATUS_BROWSE = 1133,
    MSG_STATUS_IMAGE = 1134,
    MSG_MAGNIFICATION_CHANGED = 1138,
    MSG_OPEN_DIB = 1141,
    MSG_UPDATE_COMMAND_UI = 1145, // wParam 1 after playing resumed
    MSG_COMPOSITE_OUTPUT = 1146,
    MSG_SEND_COMMAND = 1151,
    MSG_UPDATE_CHECK = 1165,
    MSG_SHOW_CAMERA_AREA = 1152,
    MSG_SET_RESOLUTION = 1153,
    MSG_FLIP_CHANGED = 1154,
    MSG_STATUS_THUMBNAIL = 1161,
    MSG_STATUS_STITCH = 1162,
    MSG_STATUS_EDF = 1163,
    MSG_DEVICE_CHANGED = 1164,
    MSG_STATUS_PANE_MENU = 1324,
    MSG_STATUS_IDLE = 1325,
    // Sent to the active child after the main window rebuilt the status panes (all emptied): the
    // child writes its texts again.
    MSG_STATUS_PANES_BUILT = 1326,
    MSG_FILL_CAMERA_LIST = 1426,
    // Opens a video file (lParam 0) or a stream URL (lParam 1) in a live window; owns the text.
    MSG_OPEN_VIDEO = 1428,
    // A video source could not start: owned source name, failure code in lParam.
    MSG_VIDEO_START_FAILED = 1429,
    MSG_REBUILD_CAMERA_GROUPS = 1524,
    MSG_CLOSE_IMAGE_WINDOWS = 1924,
    MSG_OVERLAY_CHANGED = 1926, // wParam: the overlay page that applied
    MSG_SHOW_PANE = 1927,
    // Download worker to its progress dialog: wParam percent (lParam 0), or finished (lParam 1).
    MSG_DOWNLOAD_PROGRESS = 1929,
    MSG_SER_FRAME_INDEX = 1930,
    MSG_EDF_ERROR = 1933,
    // The preferences changed the live focus-stacking inset's size: to the main window, which hands
    // it to the running live focus-stacking window's view.
    MSG_EDF_INSET_SIZE = 1934,
    MSG_EDF_RESULT = 2028,

    // The background save queue: a writer could not write a file (payload: its path).
    MSG_SAVE_FAILED = 2126,
};

// A child window's property naming the status-layout message the main window applies when the child
// gains or loses activation, for a child whose layout changes while it is open.
inline constexpr char kStatusMessageProperty[] = "scopeStatusMessage";

// What MSG_UNITS_CHANGED says changed: the unit table itself (the unit box is filled again from
// it) or only the current length unit. The numbers are the measurement events' own.
enum UnitsChange : int {
    UnitsChangeTable = 17,
    UnitsChangeLengthUnit = 18,
};

} // namespace msg
