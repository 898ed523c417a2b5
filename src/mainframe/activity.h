#pragma once
// The word of camera-side activity bits that every camera dialog follows. Changing it always
// notifies the dialogs, even when the word does not change, because some bits are only announced.

#include <cstdint>
#include <vector>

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

class ActivityWord {
public:
    std::uint32_t value() const { return word_; }
    bool test(std::uint32_t bits) const { return (word_ & bits) != 0; }
    // Sets or clears the bits, then tells the dialog of every group after the first (the camera list).
    void Set(bool set, std::uint32_t bits, const std::vector<ActivityTaskGroup>& groups);

private:
    std::uint32_t word_ = 0;
};
