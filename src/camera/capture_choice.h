#pragma once
// Which capture path and format the camera side bar chose: the side bar's variant (DeviceType)
// decides whether a still needs its own capture and in which format frames are taken.

struct CaptureChoiceInput {
    int deviceType = -1;                 // 0 preview dialog, 8 first trigger dialog, 13 second one
    bool previewNeedsStill = false;      // the preview dialog's answer (type 0)
    int previewFormat = 0;               // the preview dialog's format (type 0)
    int trigger1Format = 0;              // type 8
    int trigger2Format = 0;              // type 13
    bool triggerMode = false;            // the trigger dialogs are in trigger mode
    int stillWidth = 0, stillHeight = 0; // live geometry's still size
    int videoWidth = 0, videoHeight = 0;
};

enum CaptureFormat : int { CaptureRgb24 = 0, CaptureRaw = 1, CaptureRgb48 = 2 };

bool NeedsStillCapture(const CaptureChoiceInput& in);
int GetCaptureFormat(const CaptureChoiceInput& in);
