/*
 * Decides from the device type which input fields count; an unlisted type gets no separate still
 * capture and RGB24.
 */
#include "camera/capture_choice.h"

bool NeedsStillCapture(const CaptureChoiceInput& in) {
    switch (in.deviceType) {
    case 0:
        return in.previewNeedsStill;
    case 13:
        // Outside trigger mode, video 640x480 with still 1280x960 gives true; an equal size or a
        // zero still dimension gives false.
        return !in.triggerMode && in.stillWidth != 0 && in.stillHeight != 0 &&
               (in.stillWidth != in.videoWidth || in.stillHeight != in.videoHeight);
    default:
        return false;
    }
}

int GetCaptureFormat(const CaptureChoiceInput& in) {
    switch (in.deviceType) {
    case 0:
        return in.previewFormat;
    case 8:
        return in.trigger1Format;
    case 13:
        return in.trigger2Format;
    default:
        return CaptureRgb24;
    }
}
