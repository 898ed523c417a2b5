#pragma once
// Measuring areas: white balance (slot 69), auto exposure (71) and black balance (103). Cameras
// without them fail (negative).

struct CameraAreaRect;

class CameraAreaControls {
public:
    virtual ~CameraAreaControls() = default;

    virtual int GetWhiteBalanceArea(CameraAreaRect*) const { return -1; }
    virtual int PutWhiteBalanceArea(const CameraAreaRect&) { return -1; }
    virtual int GetExposureArea(CameraAreaRect*) const { return -1; }
    virtual int PutExposureArea(const CameraAreaRect&) { return -1; }
    virtual int GetBlackBalanceArea(CameraAreaRect*) const { return -1; }
    virtual int PutBlackBalanceArea(const CameraAreaRect&) { return -1; }
};
