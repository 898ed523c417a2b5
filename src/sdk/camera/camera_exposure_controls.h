#pragma once
// Exposure and gain of a native camera: the exposure time, the gain, automatic exposure and its
// limits, the exposures summed into one delivered frame and the notice that the camera changed its
// exposure itself. Calls return 0 or a positive value on success and a negative HRESULT on failure.

#include <functional>

class CameraExposureControls {
public:
    using NoticeCallback = std::function<void()>;

    virtual ~CameraExposureControls() = default;

    // Cameras without automatic exposure fail its calls (negative).
    virtual int GetAutoExposure(int*) const { return -1; }
    virtual int PutAutoExposure(int) { return -1; }
    virtual int GetExposureTarget(int*) const { return -1; }
    virtual int PutExposureTarget(int) { return -1; }
    virtual int GetExposureTime(unsigned* us) const = 0;
    virtual int PutExposureTime(unsigned us) = 0;
    virtual int GetExposureRange(unsigned* min, unsigned* max, unsigned* def) const = 0;
    virtual int GetGain(int* percent) const = 0;
    virtual int PutGain(int percent) = 0;
    virtual int GetGainRange(int* min, int* max, int* def) const = 0;
    virtual int PutAutoExposureLimits(unsigned maxTimeUs, int maxGain) = 0;
    // How many exposures make one delivered frame (slot 89). Cameras without it fail (negative).
    virtual int GetFrameMultiplier(unsigned*) const { return -1; }
    // The camera changed its exposure time or gain itself (auto exposure). The callback runs on the
    // camera's own thread; an empty one withdraws it.
    virtual int SetExposureChangeCallback(NoticeCallback) { return -1; }
};
