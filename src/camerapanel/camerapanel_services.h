#pragma once
// The camera side bar as the main window needs it: the pane's content widget (null until the side
// bar exists) and its task groups for the activity fan-out (none yet).

#include "mainframe/activity.h"

#include <vector>

class QWidget;

inline QWidget* CreateCameraPaneContent(QWidget* /*parent*/) {
    return nullptr;
}
inline std::vector<ActivityTaskGroup> CameraPaneTaskGroups() {
    return {};
}
inline void FillCameraList() {}

#include "mainframe/capture_choice.h"

// The side bar's variant and its dialogs' capture answers, with the live geometry's sizes.
inline CaptureChoiceInput CameraPaneCaptureChoice() {
    return {};
}
// Hands an opened camera to the side bar; routes camera parameter notifications to its groups.
inline void CameraPaneSetCamera(void* /*capture*/, void* /*camera*/, int /*sourceKind*/, int /*chip*/,
                                const void* /*extraTable*/) {}
inline void CameraPaneOnNetCameraParam(int /*code*/, long long /*value*/) {}
