#pragma once
// Every status-bar pane id the status layouts name (besides the three panes that are also commands:
// cmd::ID_PANE_UNIT, cmd::ID_PANE_EXPOSURE, cmd::ID_PANE_MAGNIFICATION, cmd::ID_PANE_TEMPERATURE).
// The numbers are kept as they have always been: a window writes its texts to the pane by id.

namespace status_pane {
enum : unsigned {
    Idle = 122,              // the idle layout's one pane
    Video = 140,             // a live window: the camera's name and state
    BrowseCount = 141,       // the folder browser: how many files
    BrowseImage = 142,       // the folder browser: the file under the pointer
    BrowseSelection = 144,   // the folder browser: the selection
    LiveSize = 147,          // a live window's frame size
    Name = 149,              // an image window's file name
    StitchQuality = 151,     // live stitching: the match state
    Zoom = 152,              // an image window's zoom
    Size = 154,              // an image window's picture size (live stitching: the canvas)
    Selection = 156,         // the selection's size
    BitsAndResolution = 158, // bits per pixel and resolution
    SerFrame = 159,          // a SER file's frame index (astronomy)
    StripCount = 169,        // the thumbnail strip: how many windows
    FrameRate = 173,         // a live window's frame rate and frame count
    Pipette = 179,           // the pipette's read-out
};
} // namespace status_pane
