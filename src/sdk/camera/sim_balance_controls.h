#pragma once
// The simulated camera's colour and black balance: colour temperature and tint, the channel gains,
// the black-balance offsets and the black level, and the one pushes that measure the white- or
// black-balance area of the newest frame.

#include "sdk/camera/camera_balance_controls.h"
#include "sdk/camera/camera_frame.h"
#include "sdk/camera/sim_areas.h"
#include "sdk/camera/sim_camera_part.h"
#include "sdk/camera/sim_scene.h"

#include <functional>

class SimAreaControls;
class SimReadoutControls;

class SimBalanceControls final : public CameraBalanceControls, private SimCameraPart {
public:
    using NewestFrame = std::function<FramePtr()>;
    using FrameLayout = std::function<SimFrameLayout()>;

    // newestFrame: the newest streamed frame; layout: how the current settings read the sensor out.
    // Without a colour frame to measure, the white balance takes the scene's light.
    SimBalanceControls(SimCameraShared& shared, SimSceneKind scene, const SimAreaControls& areas,
                       const SimReadoutControls& readout, NewestFrame newestFrame, FrameLayout layout);

    // The white balance as the sensor keeps it: 2000..15000 K and a tint of -500..500 (0 neutral).
    int GetWhiteBalance(int* temperature, int* tint) const;
    int PutWhiteBalance(int temperature, int tint);
    // The black level, 0..255 (in steps of 4096 of full scale).
    int GetBlackLevel(int* level) const;
    int PutBlackLevel(int level);
    // A channel gain g multiplies its channel by 2^(g / 127).
    static double ChannelGainFactor(int gain);

    // Temperature and tint as the control groups see them: the tint 1000 is neutral.
    int WhiteBalanceOnePush() override;
    int BlackBalanceOnePush() override;
    int GetBlackBalance(std::uint16_t* rgb) const override;
    int PutBlackBalance(const std::uint16_t* rgb) override;
    int BlackBalanceOnePush(OnePushDone done) override;
    int GetWhiteBalanceGain(int* rgb) const override;
    int PutWhiteBalanceGain(const int* rgb) override;
    int WhiteBalanceGainOnePush(OnePushDone done) override;
    int GetTempTint(int* temperature, int* tint) const override;
    int PutTempTint(int temperature, int tint) override;
    int TempTintOnePush(TempTintDone done) override;

private:
    // The white balance that makes the white-balance area of the newest colour frame neutral; false
    // without such a frame.
    bool MeasureWhiteBalance(int* temperature, int* tint) const;
    // The mean (blue, green, red, of full scale) of the area in the newest frame; false without one.
    bool NewestAreaMean(SimAreaKind kind, cv::Vec3d* bgr, bool* colour) const;

    const SimSceneKind scene_;
    const SimAreaControls& areas_;
    const SimReadoutControls& readout_;
    const NewestFrame newestFrame_;
    const FrameLayout layout_;
};
