#pragma once
// The picture's colour adjustment and colour or grey output: hue, saturation, brightness, contrast,
// gamma, the negative, grey output and the notice of a change of colour mode. Cameras without them
// fail (negative).

#include <functional>

class CameraPictureControls {
public:
    using NoticeCallback = std::function<void()>;

    virtual ~CameraPictureControls() = default;

    virtual int GetHue(int*) const { return -1; }
    virtual int PutHue(int) { return -1; }
    virtual int GetSaturation(int*) const { return -1; }
    virtual int PutSaturation(int) { return -1; }
    virtual int GetBrightness(int*) const { return -1; }
    virtual int PutBrightness(int) { return -1; }
    virtual int GetContrast(int*) const { return -1; }
    virtual int PutContrast(int) { return -1; }
    virtual int GetGamma(int*) const { return -1; }
    virtual int PutGamma(int) { return -1; }
    virtual int GetNegative(int*) const { return -1; }
    virtual int PutNegative(int) { return -1; }
    // 0 colour, 1 grey.
    virtual int GetChrome(int*) const { return -1; }
    virtual int PutChrome(int) { return -1; }
    // 1 in *grey when the camera delivers grey pictures, 0 for colour.
    virtual int GetColorMode(int* /*grey*/) const { return -1; }
    // Runs on the camera's own thread; an empty callback withdraws it.
    virtual int SetColorModeCallback(NoticeCallback) { return -1; }
};
