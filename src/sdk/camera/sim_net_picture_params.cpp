#include "sdk/camera/sim_net_picture_params.h"

#include "sdk/camera/net_camera.h"

#include <algorithm>
#include <array>

namespace {

using N = NativeCameraInterface;

constexpr std::array<NetPictureParam, 9> kParams = {{
    {NetParam::Contrast, -100, 100, 0, &N::GetContrast, &N::PutContrast},
    {NetParam::Hue, -180, 180, 0, &N::GetHue, &N::PutHue},
    {NetParam::Saturation, 0, 255, 128, &N::GetSaturation, &N::PutSaturation},
    {NetParam::Brightness, -64, 64, 0, &N::GetBrightness, &N::PutBrightness},
    {NetParam::Gamma, 20, 180, 100, &N::GetGamma, &N::PutGamma},
    {NetParam::VFlip, 0, 1, 0, &N::GetVFlip, &N::PutVFlip},
    {NetParam::HFlip, 0, 1, 0, &N::GetHFlip, &N::PutHFlip},
    {NetParam::Sampling, 0, 1, 0, &N::GetSkip, &N::PutSkip},
    {NetParam::PowerLine, 0, 2, 1, &N::GetPowerLine, &N::PutPowerLine},
}};

} // namespace

std::span<const NetPictureParam> NetPictureParams() {
    return kParams;
}

const NetPictureParam* FindNetPictureParam(int id) {
    const auto it =
        std::find_if(kParams.begin(), kParams.end(), [id](const NetPictureParam& p) { return p.id == id; });
    return it == kParams.end() ? nullptr : &*it;
}
