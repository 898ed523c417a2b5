#pragma once
// Temperature, cooler and fan. Cameras without a cooler or fan fail their calls (negative).

class CameraCoolingControls {
public:
    virtual ~CameraCoolingControls() = default;

    virtual int GetTemperature(short* tenths) const = 0;
    virtual int GetCooler(int*) const { return -1; }
    virtual int PutCooler(int) { return -1; }
    virtual int GetTargetTemperature(short*) const { return -1; } // tenths of a degree Celsius
    virtual int PutTargetTemperature(short) { return -1; }
    virtual int GetFanSpeed(int*) const { return -1; }
    virtual int PutFanSpeed(int) { return -1; }
    virtual int GetFanMaxSpeed(int*) const { return -1; }
};
