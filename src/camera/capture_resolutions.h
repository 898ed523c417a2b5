#pragma once
// The resolutions a capture handle's source lists for video and for stills, with the sizes it runs
// at now: what the capture-resolution group shows for a video device.

#include "sdk/capture/vcore.h"

#include <vector>

struct ListedResolution {
    int index = 0; // the source's own index, which choosing the resolution names
    int width = 0;
    int height = 0;
};

struct CaptureResolutions {
    std::vector<ListedResolution> video;
    std::vector<ListedResolution> still; // empty without still images
    bool hasStillImage = false;
    bool videoSizeRead = false, stillSizeRead = false;
    int videoWidth = 0, videoHeight = 0;
    int stillWidth = 0, stillHeight = 0;
};

CaptureResolutions ReadCaptureResolutions(HVCORE capture);
