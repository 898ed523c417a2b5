#pragma once
// The focus motor's travel and the focus distances (micrometres) at its two ends; its position and
// mode are numbered options. Cameras without a focus motor fail (negative).

class CameraFocusControls {
public:
    virtual ~CameraFocusControls() = default;

    virtual int GetFocusRange(int* /*highest*/, int* /*lowest*/, int* /*distanceAtHighestUm*/,
                              int* /*distanceAtLowestUm*/) const {
        return -1;
    }
};
