#pragma once
// How a command shows: its menu text, its image, its toolbar tooltip and its buttons on the main
// toolbars. A module declares the commands it brings, those it handles and those its windows take
// (an image window's modes), so that the menus, the toolbars and the panes show a command alike
// wherever it appears. The main window keeps only its own commands' declarations and merges the
// modules' buttons into the toolbar of the configuration: the toolbar lists its groups in the order
// they are declared below, a group its buttons by order (equal orders keep the order the modules
// were started in), and a separator parts two neighbouring groups that both hold buttons.

#include <cstdint>

// The named places of the main toolbars. Both configurations' toolbars use one order; a group
// without buttons in a configuration is left out there.
enum class ToolbarGroup : std::uint8_t {
    None, // no button
    // Open and save; in astronomy the browsers too.
    File,
    // The folder browser and the thumbnail strip.
    Browse,
    // The astronomy target box.
    Target,
    // The image type box, time lapse and batch recording.
    Capture,
    Pause,
    CaptureFolder,
    // The length unit, magnification and zoom boxes.
    Boxes,
    // The image window's move mode.
    Mode,
    MeasureShapes,
    MeasureCustom,
    Calibrate,
    Histogram,
    // The live window's markers.
    Markers,
    Guiding,
    // A SER file's frames.
    Frames,
    Composite,
    Report,
    External,
    Settings,
};

// A command's button on one configuration's toolbar.
struct ToolbarSlot {
    ToolbarGroup group = ToolbarGroup::None;
    int order = 0; // its place in the group, ascending
};

struct CommandLook {
    const char* icon = nullptr;       // freedesktop icon name (Breeze draws what a theme lacks)
    const char* tooltipKey = nullptr; // translation key of its toolbar tooltip; null: its menu text
    ToolbarSlot microscope = {};      // its button on the microscope toolbar
    ToolbarSlot astronomy = {};       // its button on the astronomy toolbar
    const char* textKey = nullptr;    // translation key of its menu text; null: "mnu_<id>"
};

// One command's look, for the commands a module declares without registering them itself.
struct CommandDeclaration {
    unsigned id = 0;
    CommandLook look = {};
};

// One button of a merged toolbar: the command and its place.
struct ToolbarEntry {
    ToolbarSlot slot = {};
    unsigned commandId = 0;
};
