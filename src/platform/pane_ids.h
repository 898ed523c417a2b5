#pragma once
// Every docking pane id of the main window. The numbers are kept as they have always been: the saved
// dock layout names its panes by them ("pane<id>") and MSG_SHOW_PANE carries them.

namespace pane {
enum : int {
    MeasureSheet = 10,
    Layers = 11,
    Properties = 12,
    Camera = 21,
    Folders = 22,
    UndoRedo = 23,
    Histogram = 30,
};
} // namespace pane
