#pragma once
// The camera side bar as the main window and the camera window need it. The side bar itself is a
// placeholder pane for now: it keeps the camera handed to it and the capture choice of its groups,
// so that the camera window's decisions (stills, capture format) read the side bar's answers.

#include "mainframe/activity.h"
#include "mainframe/capture_choice.h"

#include <vector>

class QWidget;

// What the side bar holds: the opened camera and its groups' capture answers.
struct CameraPaneState {
    void* capture = nullptr;
    void* camera = nullptr;
    int sourceKind = 0;
    int chipFlags = 0;
    const void* extraTable = nullptr;
    int handOvers = 0; // cameras handed over, including "none"
    CaptureChoiceInput choice;
    int cameraListFills = 0;
};
inline CameraPaneState& CameraPane() {
    static CameraPaneState state;
    return state;
}

inline QWidget* CreateCameraPaneContent(QWidget* /*parent*/) {
    return nullptr;
}
inline std::vector<ActivityTaskGroup> CameraPaneTaskGroups() {
    return {};
}
// Refills the side bar's camera list from the application's device list.
inline void FillCameraList() {
    ++CameraPane().cameraListFills;
}

// The side bar's variant and its dialogs' capture answers.
inline CaptureChoiceInput CameraPaneCaptureChoice() {
    return CameraPane().choice;
}
// Hands an opened camera (or none: all zero) to the side bar.
inline void CameraPaneSetCamera(void* capture, void* camera, int sourceKind, int chip,
                                const void* extraTable) {
    CameraPaneState& pane = CameraPane();
    pane.capture = capture;
    pane.camera = camera;
    pane.sourceKind = sourceKind;
    pane.chipFlags = chip;
    pane.extraTable = extraTable;
    ++pane.handOvers;
}
// Routes camera parameter notifications to the side bar's groups (none yet).
inline void CameraPaneOnNetCameraParam(int /*code*/, long long /*value*/) {}
