#pragma once
// The main window's menus as tables. Each module registers one table of entries (menu, group,
// order); the main window keeps the skeleton (File, Edit, View, Options, Window and Help with its
// own commands) and merges every table into it: a menu lists its entries group by group in the order
// the groups are declared below, within a group by order (equal orders keep the order the modules
// were started in), and a separator parts two neighbouring groups that both hold entries. A submenu
// is an entry too; one without entries is left out, as is an entry of a menu the configuration
// does not have. The groups are the named places of every menu, so that a module can put an entry
// into another's menu without knowing who builds it.

#include <cstdint>

// The menu bar, as the menu of the top-level menus (no separators there).
inline constexpr char kMenuBar[] = "";

enum class MenuGroup : std::uint8_t {
    // The menu bar: one group a top-level menu.
    BarFile,
    BarEdit,
    BarView,
    BarCamera,
    BarImage,
    BarProcess,
    BarComposite,
    BarTools,
    BarLayer,
    BarMeasure,
    BarUnits,
    BarOptions,
    BarWindow,
    BarHelp,
    // File ("mnu_file")
    FileOpen,
    FileSave,
    FileBrowse,
    FileAcquire,
    FileReport,
    FileClose,
    FileRecent,
    FileExit,
    // Edit ("mnu_edit")
    EditUndo,
    EditClipboard,
    EditSelect,
    // View ("mnu_view")
    ViewPanes,
    ViewZoom,
    ViewFullScreen,
    ViewGrid,
    ViewToolbar,
    // Camera ("mnu_camera"; its title is Capture in astronomy)
    CameraCapture,
    CameraFolders,
    CameraOverlay,
    CameraDevice,
    // Image ("mnu_image") and its submenus Mode, Adjust and Rotate
    ImageSubmenus,
    ImageGeometry,
    ImageAnalysis,
    ImageMode,
    ImageAdjust,
    ImageAutoAdjust,
    ImageRotate,
    ImageFlip,
    // Process ("mnu_process") and its submenus Color Toning and Segmentation
    ProcessToning,
    ProcessFilters,
    ProcessSegmentation,
    ProcessFurther,
    ColorToning,
    SegmentationManual,
    SegmentationAutomatic,
    SegmentationSplit,
    SegmentationResult,
    // Composite ("mnu_composite")
    CompositeMake,
    CompositeDyes,
    // Tools ("mnu_tools", astronomy)
    ToolsMarkers,
    ToolsGuiding,
    ToolsFrames,
    // Layer ("mnu_layer") and its submenus Arrangement and Z-Order
    LayerEntries,
    LayerArrangement,
    LayerMerge,
    LayerCombine,
    Arrangement,
    ZOrder,
    // Measure ("mnu_measure") and the variants of its shapes (Angle, Circle, ...)
    MeasureSelect,
    MeasureShapes,
    MeasureCalibrate,
    MeasureShapeVariants,
    // Units ("mnu_units")
    Units,
    // Options ("mnu_options")
    OptionsSettings,
    // Window ("mnu_window")
    WindowTabGroups,
    WindowList,
    // Help ("mnu_help")
    HelpContents,
    HelpAbout,
};

// The configurations an entry shows in.
enum class MenuShown : std::uint8_t { Always, Microscope, Astronomy };

struct MenuEntry {
    const char* menu = kMenuBar; // the menu it goes into, by its key ("mnu_process")
    MenuGroup group{};           // its place in that menu
    int order = 0;               // its place in the group, ascending
    unsigned commandId = 0;      // the command; 0: the submenu below
    MenuShown shown = MenuShown::Always;
    const char* submenu = nullptr; // a submenu (a top-level menu in the menu bar) by its key
    const char* title = nullptr;   // the submenu's text key and name when not its key
    bool checkable = false;        // a switch: its check box shows while it is off too
};
