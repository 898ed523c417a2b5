/*
 * Gives access to the picture settings and reports changes between colour and grey output. Most
 * settings are plain reads and range-checked writes made by the macros. Grey takes a longer path:
 * PutChrome asks the model first, PutGreyMode stores through StoreGreyMode, and the notice fires
 * last.
 */
#include "sdk/camera/sim_picture_controls.h"

#include "sdk/camera/sim_camera_state.h"

using namespace sim_camera_detail;

SIM_CAMERA_GET(SimPictureControls, GetHue, int, hue)
SIM_CAMERA_PUT_RANGE(SimPictureControls, PutHue, hue, -180, 180)
SIM_CAMERA_GET(SimPictureControls, GetSaturation, int, saturation)
SIM_CAMERA_PUT_RANGE(SimPictureControls, PutSaturation, saturation, 0, 255)
SIM_CAMERA_GET(SimPictureControls, GetBrightness, int, brightness)
SIM_CAMERA_PUT_RANGE(SimPictureControls, PutBrightness, brightness, -64, 64)
SIM_CAMERA_GET(SimPictureControls, GetContrast, int, contrast)
SIM_CAMERA_PUT_RANGE(SimPictureControls, PutContrast, contrast, -100, 100)
SIM_CAMERA_GET(SimPictureControls, GetGamma, int, gamma)
SIM_CAMERA_PUT_RANGE(SimPictureControls, PutGamma, gamma, 20, 180)
SIM_CAMERA_GET(SimPictureControls, GetGreyMode, int, greyMode)
SIM_CAMERA_PUT_RANGE(SimPictureControls, StoreGreyMode, greyMode, 0, 1)
SIM_CAMERA_GET(SimPictureControls, GetNegative, int, negative)
SIM_CAMERA_PUT_RANGE(SimPictureControls, PutNegative, negative, 0, 1)

int SimPictureControls::GetChrome(int* grey) const {
    return GetColorMode(grey);
}

int SimPictureControls::PutChrome(int grey) {
    // A monochrome camera accepts only grey, and then stores nothing and sends no notice.
    if (model_.flags & CameraCaps::Monochrome)
        return grey == 1 ? kOk : kInvalidArg;
    return PutGreyMode(grey);
}

int SimPictureControls::GetColorMode(int* grey) const {
    if (!grey)
        return kInvalidArg;
    // A monochrome model reports grey whatever the stored mode is.
    int greyMode = 0;
    GetGreyMode(&greyMode);
    *grey = (model_.flags & CameraCaps::Monochrome) || greyMode ? 1 : 0;
    return kOk;
}

int SimPictureControls::SetColorModeCallback(NoticeCallback callback) {
    colorMode_.Set(std::move(callback));
    return kOk;
}

int SimPictureControls::PutGreyMode(int on) {
    int before = 0;
    GetGreyMode(&before);
    const int result = StoreGreyMode(on);
    // Fires only for an accepted, real change: writing 1 twice from 0 gives one notice. The
    // notice's lock is held during the call, so the callback must not call SetColorModeCallback.
    if (result >= 0 && before != on)
        colorMode_.Fire();
    return result;
}
