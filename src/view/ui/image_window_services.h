#pragma once
// What later subsystems do for an image window when its messages arrive, a service they offer
// through the module host: the live scale bar follows zoom and unit changes, counting labels are
// stamped again in a new current unit, and the camera side bar shows the dark-field correction's
// progress.

class ImageWindow;

class ImageWindowServices {
public:
    virtual ~ImageWindowServices() = default;
    virtual void UpdateVideoScaleBar(ImageWindow& window) = 0;
    virtual void RelabelCounting(ImageWindow& window) = 0;
    virtual void ShowDarkFieldProgress(unsigned done, unsigned total) = 0;
};
