#pragma once
// The bits of the camera-side activity word and who listens to it. The camera session sets them
// through the module host; the camera dialogs of the side bar follow them.

#include <cstdint>

enum ActivityFlag : std::uint32_t {
    ActivityRecording = 1,
    ActivityStillPending = 4,
    ActivityTimeLapse = 8,
    ActivityBroadcasting = 16,
    ActivityLiveStacking = 512,
    ActivityLiveStitching = 1024,
    ActivityLiveEdf = 2048,
};

// Implemented by the camera dialogs (CCameraBaseDlg): they enable or disable their own controls.
class ActivityListener {
public:
    virtual ~ActivityListener() = default;
    virtual void OnActivityFlags(bool set, std::uint32_t bits) = 0;
};

// One task group of the camera side bar as the fan-out sees it: how many tasks it holds and the
// camera dialog of its first task (null when that window is no camera dialog).
struct ActivityTaskGroup {
    int taskCount = 0;
    ActivityListener* firstTaskDialog = nullptr;
};
