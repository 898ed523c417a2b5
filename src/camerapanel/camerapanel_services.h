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
