#pragma once
// The simulated camera's colour adjustment (hue, saturation, brightness, contrast, gamma), the
// negative and grey output with the notice of a change of colour mode.

#include "sdk/camera/camera_picture_controls.h"
#include "sdk/camera/sim_camera_part.h"
#include "sdk/camera/sim_notices.h"

class SimPictureControls final : public CameraPictureControls, private SimCameraPart {
public:
    explicit SimPictureControls(SimCameraShared& shared) : SimCameraPart(shared) {}

    int GetHue(int* v) const override;
    int PutHue(int v) override;
    int GetSaturation(int* v) const override;
    int PutSaturation(int v) override;
    int GetBrightness(int* v) const override;
    int PutBrightness(int v) override;
    int GetContrast(int* v) const override;
    int PutContrast(int v) override;
    int GetGamma(int* v) const override;
    int PutGamma(int v) override;
    int GetNegative(int* on) const override;
    int PutNegative(int on) override;
    int GetChrome(int* grey) const override;
    int PutChrome(int grey) override;
    int GetColorMode(int* grey) const override;
    int SetColorModeCallback(NoticeCallback callback) override;

    int GetGreyMode(int* on) const;
    // Also tells the colour-mode callback of a change.
    int PutGreyMode(int on);

private:
    int StoreGreyMode(int on);
    SimNotice colorMode_;
};
