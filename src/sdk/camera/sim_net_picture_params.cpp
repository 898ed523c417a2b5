/*
 * Maps network parameter ids to the sensor settings behind them. A caller finds a row by id, then
 * calls its get or put with the camera. The rows hold no state, and put passes the value on
 * without comparing it with the row's minimum and maximum.
 */
#include "sdk/camera/sim_net_picture_params.h"

#include "sdk/camera/net_params.h"

#include <algorithm>
#include <array>

namespace {

using N = NativeCameraInterface;

// The getter and putter of one parameter, reached through the group that holds it.
#define SCOPE_NET_PARAM_ACCESS(group, name)                                                                  \
    [](const N& camera, int* value) { return camera.group().Get##name(value); },                             \
        [](N& camera, int value) { return camera.group().Put##name(value); }

// The macro supplies the last two fields of a row. Its lambdas capture nothing, so they convert to
// plain function pointers and the table can be constexpr.
constexpr std::array<NetPictureParam, 9> kParams = {{
    {NetParam::Contrast, -100, 100, 0, SCOPE_NET_PARAM_ACCESS(picture, Contrast)},
    {NetParam::Hue, -180, 180, 0, SCOPE_NET_PARAM_ACCESS(picture, Hue)},
    {NetParam::Saturation, 0, 255, 128, SCOPE_NET_PARAM_ACCESS(picture, Saturation)},
    {NetParam::Brightness, -64, 64, 0, SCOPE_NET_PARAM_ACCESS(picture, Brightness)},
    {NetParam::Gamma, 20, 180, 100, SCOPE_NET_PARAM_ACCESS(picture, Gamma)},
    {NetParam::VFlip, 0, 1, 0, SCOPE_NET_PARAM_ACCESS(geometry, VFlip)},
    {NetParam::HFlip, 0, 1, 0, SCOPE_NET_PARAM_ACCESS(geometry, HFlip)},
    {NetParam::Sampling, 0, 1, 0, SCOPE_NET_PARAM_ACCESS(geometry, Skip)},
    {NetParam::PowerLine, 0, 2, 1, SCOPE_NET_PARAM_ACCESS(readout, PowerLine)},
}};

#undef SCOPE_NET_PARAM_ACCESS

} // namespace

std::span<const NetPictureParam> NetPictureParams() {
    return kParams;
}

// The pointer leads into the static table, so it stays valid and the caller must not free it.
const NetPictureParam* FindNetPictureParam(int id) {
    const auto it =
        std::find_if(kParams.begin(), kParams.end(), [id](const NetPictureParam& p) { return p.id == id; });
    return it == kParams.end() ? nullptr : &*it;
}
