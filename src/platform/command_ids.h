#pragma once
// Every command id of the program: menu items, toolbar buttons, context-menu items, the toolbar's
// combo boxes, status-bar panes and the fixed child windows. The numbers are kept as they have
// always been: translation keys ("mnu_<id>"), stored toolbar layouts and object names carry them.
// Grouped by the menu that offers them; the comment after a name is its English menu text where
// the name alone does not say it.

namespace cmd {
enum : unsigned {
    // File
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616, // the first of the eight recent-file items ("No Recent Files")
    ID_FILE_OPEN_VIDEO = 31393,
    ID_FILE_OPEN_BROADCAST = 30202,
    ID_FILE_QUICK_SAVE = 30248,
    ID_FILE_BATCH_SAVE = 31405,
    ID_FILE_BROWSE = 30771,
    ID_FILE_THUMBNAIL = 31476,
    ID_TWAIN_SELECT_DEVICE = 30869,
    ID_TWAIN_ACQUIRE = 30870,
    ID_OPEN_URL = 30252,
    ID_CLOSE_ALL = 30208,
    ID_CLOSE_ALL_BUT_THIS = 31097,
    ID_CLOSE_WINDOW = 31101, // the tab menu's Close
    ID_COPY_FULL_PATH = 31098,
    ID_BROWSE_CONTAINING_FOLDER = 31099,
    ID_OPEN_CONTAINING_FOLDER = 31100,
    ID_APP_EXIT = 57665,

    // Edit
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_PASTE_AS_NEW_FILE = 30773,
    ID_EDIT_DELETE = 57632,
    ID_EDIT_SELECT_ALL = 30778,
    ID_EDIT_SELECT_NONE = 30777,

    // View
    ID_VIEW_CAMERA = 30235,
    ID_VIEW_FOLDERS = 30987,
    ID_VIEW_UNDO = 30988,
    ID_VIEW_HISTOGRAM = 31451,  // the View menu's Histogram pane
    ID_VIEW_HISTOGRAM2 = 31453, // the astronomy toolbar's Histogram button
    ID_VIEW_MEASURE_SHEET = 30860,
    ID_VIEW_LAYER = 30859,
    ID_VIEW_PROPERTY = 30989, // "Measurement" pane
    ID_VIEW_ACTUAL_SIZE = 30780,
    ID_VIEW_FULL_SCREEN = 30234, // Escape leaves full screen through it
    ID_CUSTOMIZE_TOOLBAR = 31174,
    ID_RESET_LAYOUT = 30251,

    // Zoom of an image window (the zoom box's menu and the view's own commands)
    ID_ZOOM_BEST_FIT = 30779,
    ID_ZOOM_BEST_FIT_2 = 31425,
    ID_ZOOM_10 = 31384,
    ID_ZOOM_20 = 31385,
    ID_ZOOM_20B = 31414,
    ID_ZOOM_25 = 31176,
    ID_ZOOM_25B = 31413,
    ID_ZOOM_33 = 31411,
    ID_ZOOM_50 = 31177,
    ID_ZOOM_50B = 31412,
    ID_ZOOM_75 = 31178,
    ID_ZOOM_100 = 31179,
    ID_ZOOM_100B = 230,
    ID_ZOOM_150 = 31180,
    ID_ZOOM_200 = 31181,
    ID_ZOOM_300 = 31182,
    ID_ZOOM_400 = 31183,
    ID_ZOOM_FIT_WIDTH = 31185,
    ID_ZOOM_FIT_HEIGHT = 31186,
    ID_ZOOM_FIT_WINDOW = 31187,
    ID_ZOOM_IN = 30981,
    ID_ZOOM_OUT = 30982,

    // Mouse modes of an image window
    ID_MODE_TRACK = 30775,       // "Browse Image"
    ID_MODE_RECT_SELECT = 30774, // "Rectangle Select"
    ID_MODE_PIPETTE = 31564,

    // Camera (Capture in astronomy mode)
    ID_CAPTURE_IMAGE = 30835,
    ID_RECORD = 30823, // "Start/Stop Record..."
    ID_BATCH_RECORD = 31452,
    ID_TIME_LAPSE = 30844,
    ID_BROADCAST = 30201, // "Start/Stop Broadcast..."
    ID_ACTIVATE_VIDEO_WINDOW = 31477,
    ID_OPEN_RECORD_FOLDER = 30502,
    ID_OPEN_IMAGE_FOLDER = 30501,
    ID_VIDEO_OVERLAY = 30236,
    ID_VIDEO_WATERMARK = 30985,
    ID_CAMERA_DIAGNOSE = 31055,
    ID_GO_TO_FOLDER = 31457, // astronomy toolbar
    ID_CAMERA_FIRST = 31201, // the camera list at the top of the Camera menu, up to ID_CAMERA_LAST
    ID_CAMERA_LAST = 31230,

    // Image
    ID_IMAGE_SIZE = 30903,
    ID_IMAGE_RESOLUTION = 30866,
    ID_FILE_PROPERTIES = 31190,
    ID_ROTATE_90 = 30896,
    ID_ROTATE_180 = 30897,
    ID_ROTATE_270 = 30898,
    ID_IMAGE_INVERT = 30895,

    // Process
    ID_PROCESS_AUTO_LEVEL = 30885,
    ID_PROCESS_AUTO_CONTRAST = 30886,
    ID_PROCESS_AUTO_CORRECTION = 30904,
    ID_PROCESS_BRIGHTNESS_CONTRAST = 30889,
    ID_PROCESS_COLOR = 30890,
    ID_PROCESS_HMS = 30891,
    ID_PROCESS_GAMMA = 30892,
    ID_PROCESS_CURVE = 30884,
    ID_PROCESS_GRAY_SCALE = 30883,
    ID_PROCESS_COLOR_QUANTIZE = 30882,
    ID_PROCESS_FILTER_COLOR = 30893,
    ID_PROCESS_EXTRACT_COLOR = 30894,

    // Process > Segmentation & Count
    ID_COUNT_WATERSHED = 30256,
    ID_COUNT_OTSU_DARK = 30257,
    ID_COUNT_OTSU_BRIGHT = 30258,
    ID_COUNT_RGB_HISTOGRAM = 30255,
    ID_COUNT_HSV_HISTOGRAM = 30254,
    ID_COUNT_SPLIT_OBJECTS = 30260,
    ID_COUNT_RESULT = 30259,

    // Composite
    ID_COMPOSITE_STITCH = 30244,
    ID_COMPOSITE_EDF = 31078, // extended depth of field
    ID_COMPOSITE_HDR = 30261,
    ID_COMPOSITE_STACKING = 30253,
    ID_COMPOSITE_COLOR = 31409,
    ID_COMPOSITE_MOSAIC = 30920,
    ID_COMPOSITE_EDIT_DYE_LIST = 31408,

    // Layer
    ID_LAYER_NEW = 30505,
    ID_LAYER_REMOVE = 31105,
    ID_LAYER_CURRENT = 31106,
    ID_LAYER_SHOW_HIDE = 30200,
    ID_LAYER_RENAME = 30503,

    // Measure (menu items and the microscope toolbar's drawing tools)
    ID_MEASURE_OBJECT_SELECT = 30864,
    ID_MEASURE_POINT = 30852,
    ID_MEASURE_ANGLE = 30849,
    ID_MEASURE_LINE = 31017,
    ID_MEASURE_ARBITRARY_LINE = 31475,
    ID_MEASURE_PARALLEL = 30925,
    ID_MEASURE_TWO_PARALLELS = 30936,
    ID_MEASURE_VERTICAL = 30944,
    ID_MEASURE_RECTANGLE = 30854,
    ID_MEASURE_ELLIPSE = 30856,
    ID_MEASURE_CIRCLE = 30927,
    ID_MEASURE_ANNULUS = 30933,
    ID_MEASURE_TWO_CIRCLES = 30947,
    ID_MEASURE_ARC = 30932,
    ID_MEASURE_TEXT = 30858,
    ID_MEASURE_POLYGON = 30857,
    ID_MEASURE_SCALE_BAR = 31439,
    ID_MEASURE_ARROW = 31474,
    ID_MEASURE_CUSTOM_OBJECT = 31620,
    ID_MEASURE_CALIBRATE = 31002,
    ID_MEASURE_OPTIONS = 30862, // "Measurement..."
    ID_GRAY_CALIBRATION = 31399,
    ID_REPORT = 31516,
    ID_EXTERNAL_APPLICATION = 31478,

    // Units
    ID_MAGNIFICATION = 30881,
    ID_CUSTOMIZE_UNITS = 31175,
    ID_ANGLE_UNIT = 30233,
    ID_UNIT_FIRST = 31162, // one item per length unit slot, in slot order

    // Tools (astronomy mode)
    ID_CROSSHAIR = 31441,
    ID_CIRCLE_MARKER = 31447, // "Circle"
    ID_CIRCLE_HOLE = 31450,
    ID_CENTER = 31458,
    ID_ST4_GUIDING = 31402,
    ID_PREVIOUS_FRAME = 31448,
    ID_NEXT_FRAME = 31446,

    // Options
    ID_PREFERENCES = 31107,
    ID_GRID_SETTINGS = 30978, // Options > Settings... and the ruler menu's Settings...
    ID_GRID_PRESET_MANAGEMENT = 31523,

    // The ruler's grid menu
    ID_GRID_NONE = 31000,
    ID_GRID_AUTO = 30999,
    ID_GRID_MANUAL = 31001,
    ID_GRID_DIVIDE = 31525,
    ID_GRID_REMOVE_ALL = 30979,
    ID_GRID_ADD_PRESET = 31522,
    ID_GRID_NO_PRESET = 30210,

    // Window
    ID_NEW_HORIZONTAL_TAB_GROUP = 31435,
    ID_NEW_VERTICAL_TAB_GROUP = 31436,
    ID_MOVE_TO_NEXT_TAB_GROUP = 31437,
    ID_MOVE_TO_PREVIOUS_TAB_GROUP = 31438,
    ID_WINDOWS_DIALOG = 171,
    ID_TOOLBAR_RESET = 30203, // the toolbar menu's reset entry

    // Help
    ID_HELP_CONTENTS = 57667,
    ID_APP_ABOUT = 57664,

    // The toolbar's combo boxes
    ID_ZOOM_COMBO = 30980,
    ID_UNIT_COMBO = 30232,
    ID_MAGNIFICATION_COMBO = 31075,
    ID_TARGET_COMBO = 31456,
    ID_IMAGE_TYPE_COMBO = 31022,

    // The playback band of a video file's window
    ID_PLAYBACK_SLOWER = 31591,
    ID_PLAYBACK_FASTER = 31592,
    ID_PLAYBACK_NORMAL_SPEED = 31593,
    ID_PLAYBACK_STEP = 31594,
    ID_PLAY = 31596,  // no button of its own: its image is the play image of ID_PAUSE
    ID_PAUSE = 31597, // the play/pause button

    // Status-bar panes whose ids lie among the commands
    ID_PANE_UNIT = 31259,
    ID_PANE_TEMPERATURE = 31260,
    ID_PANE_MAGNIFICATION = 31262,
    ID_PANE_EXPOSURE = 31263,
    ID_PANE_MARKER = 31261, // the live overlays' offsets and the watermark's angle

    // The watermark's placement on live video (Camera menu, after Video Watermark)
    ID_WATERMARK_ROTATE_TO = 31049,
    ID_WATERMARK_ROTATE_TO_ZERO = 31050,
    ID_WATERMARK_MOVE_TO = 31051,
    ID_WATERMARK_MOVE_TO_ZERO = 31052,
    // The capture library's own device dialogs (its menu)
    ID_DEVICE_PROPERTIES = 30801,
    ID_DEVICE_FORMAT = 30802,
    // The camera side bar's right-click menu
    ID_SIDEBAR_EXPAND_ALL = 30240,
    ID_SIDEBAR_COLLAPSE_ALL = 30241,
    ID_SIDEBAR_SETTINGS = 30242, // opens the preferences on the Misc page

    // The undo/redo pane's toolbar
    ID_HISTORY_BACKWARD = 30913,
    ID_HISTORY_FORWARD = 30912,
    ID_HISTORY_COPY = 30247,
    ID_HISTORY_REMOVE = 30246,
    // The live camera window's Start/Pause (the Pause key) and the two camera service dialogs
    ID_START_PAUSE = 31246,
    ID_SERVICE_DIALOG = 31585,
    ID_VENDOR_REQUEST = 31586,

    // Fixed child windows, by object name
    ID_MAIN_TOOLBAR = 59392,
    ID_MAIN_STATUS_BAR = 59393,
    ID_MAIN_MENU_BAR = 59398,
    ID_FRAME_HORIZONTAL_RULER = 59649,
    ID_FRAME_VERTICAL_RULER = 59650,
    ID_FRAME_VIEW = 59651,
    ID_FRAME_SLIDER = 59653,
    ID_FRAME_PLAYBACK_TOOLBAR = 59654,
    ID_FRAME_PLAYBACK_BACKGROUND = 59655,

    // The folder browser's and the thumbnail strip's own commands (their context menus)
    ID_BROWSE_OPEN = 31440,
    ID_BROWSE_PASTE_SHORTCUT = 57638,
    ID_BROWSE_SORT_NAME = 31248,
    ID_BROWSE_SORT_TYPE = 31249,
    ID_BROWSE_SORT_SIZE = 31250,
    ID_BROWSE_SORT_WIDTH = 31251,
    ID_BROWSE_SORT_HEIGHT = 31252,
    ID_BROWSE_ASCENDING = 31253,
    ID_BROWSE_DESCENDING = 31254,
    ID_BROWSE_LARGE_ICONS = 31255,
    ID_BROWSE_SMALL_ICONS = 31256,
    ID_BROWSE_REFRESH = 31257,
    ID_BROWSE_CLEAR_CACHE = 31258, // Ctrl+Alt+Shift+C, in no menu
    ID_BROWSE_PROPERTIES = 31243,
    ID_FOLDERS_BACK = 30204,
    ID_FOLDERS_FORWARD = 30205,
    ID_FOLDERS_SHOW_BROWSER = 30207,
    ID_FOLDERS_BROWSE_AUTO_FOLDER = 30206,
    ID_FOLDERS_OPEN_AUTO_FOLDER = 31569,
    ID_STRIP_CLOSE = 31512,
    ID_STRIP_CLOSE_OTHERS = 31513,
    // Plots of an image window (Image menu) and the line-profile window's toolbar
    ID_IMAGE_SURFACE_PLOT = 30915,
    ID_IMAGE_PROFILE = 30916,
    ID_IMAGE_HISTOGRAM = 30954,
    ID_PROFILE_ZOOM_IN_X = 31459,
    ID_PROFILE_ZOOM_OUT_X = 31460,
    ID_PROFILE_ZOOM_IN_Y = 31461,
    ID_PROFILE_ZOOM_OUT_Y = 31462,
    ID_PROFILE_COPY = 31463,
    ID_PROFILE_SAVE_AS = 31464,
    ID_PROFILE_BACKGROUND = 31465,
    ID_PROFILE_EXPORT_TEXT = 31466,
    ID_PROFILE_CAPTURE = 31467,
    ID_PROFILE_BEST_FIT = 31468,
    ID_PROFILE_EXPORT_WORKBOOK = 31518,
    // The histogram pane's toolbar
    ID_HISTOGRAM_LINEAR = 31471,
    ID_HISTOGRAM_LOG = 31472,
    ID_HISTOGRAM_PAUSE = 31473,
};
} // namespace cmd
