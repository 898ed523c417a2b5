#pragma once
// Raw output, read-out speed and the power line. The raw format: the FOURCC of the raw frames
// ('YYYY' for grey sensors) and their bit depth. Power line: 0 60 Hz, 1 50 Hz, 2 DC. Cameras
// without them fail (negative).

#include <cstdint>

class CameraReadoutControls {
public:
    virtual ~CameraReadoutControls() = default;

    virtual int GetRawFormat(std::uint32_t* /*fourcc*/, int* /*bitDepth*/) const { return -1; }
    virtual int GetMaxSpeed(int*) const { return -1; }
    virtual int GetSpeed(int*) const { return -1; }
    virtual int PutSpeed(int) { return -1; }
    virtual int GetPowerLine(int*) const { return -1; }
    virtual int PutPowerLine(int v) = 0;
};
