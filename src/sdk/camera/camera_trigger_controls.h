#pragma once
// Trigger cameras: software triggers, the separate video and trigger exposure times, the trigger
// timing and I/O control. Cameras without them fail (negative).

struct TriggerTiming;
enum class TriggerExposureKind : int;

class CameraTriggerControls {
public:
    virtual ~CameraTriggerControls() = default;

    virtual int Trigger(int /*count*/) { return -1; }
    virtual int GetTriggerExposure(TriggerExposureKind, unsigned* /*us*/) const { return -1; }
    virtual int PutTriggerExposure(TriggerExposureKind, unsigned /*us*/) { return -1; }
    virtual int GetTriggerTiming(TriggerTiming*) const { return -1; }
    virtual int IoControl(int /*line*/, int /*operation*/, int /*value*/, int* /*out*/) { return -1; }
};
