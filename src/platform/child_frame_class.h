#pragma once
// The classes of the main window's child windows. Subsystems register a factory per class and ask
// the main window for new children by class, so the classes sit below all of them.

enum class ChildFrameClass : int {
    ImageFrame,
    SerFrame,
    BrowseFrame,
    VideoFrame,
    PlaybackFrame,
    ThumbnailFrame,
    EdfFrame,
    StitchFrame,
    Other,
};
