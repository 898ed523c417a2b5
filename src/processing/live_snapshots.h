#pragma once
// Taking the frame a live or playback window shows into a new image window, as Capture Image does:
// a service the camera module offers through the module host, for the commands of other subsystems
// that act on a live window's picture (Crop).

class ImageWindow;

class LiveSnapshots {
public:
    virtual ~LiveSnapshots() = default;
    // Whether the window is a camera or playback window that can hand over its frame now.
    virtual bool CanSnap(ImageWindow& window) = 0;
    // Takes its frame into a new image window; false when it cannot now.
    virtual bool Snap(ImageWindow& window) = 0;
};
