#pragma once
// The frame's geometry: the ROI, the flips and how reduced resolutions sample the sensor (0 bin,
// 1 skip). Cameras without flips or sampling fail them (negative).

struct CameraRoi;

class CameraGeometryControls {
public:
    virtual ~CameraGeometryControls() = default;

    virtual int GetRoi(CameraRoi* roi) const = 0;
    virtual int PutRoi(const CameraRoi& roi) = 0;
    virtual int GetHFlip(int*) const { return -1; }
    virtual int PutHFlip(int) { return -1; }
    virtual int GetVFlip(int*) const { return -1; }
    virtual int PutVFlip(int) { return -1; }
    virtual int GetSkip(int*) const { return -1; }
    virtual int PutSkip(int) { return -1; }
};
