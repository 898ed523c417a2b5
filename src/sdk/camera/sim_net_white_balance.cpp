/*
 * Translates the network camera's white-balance parameters into calls on the sensor's balance
 * controls. Temperature and tint share one setting and the three gains another, so writing one
 * value first reads its group and puts the rest back unchanged. The automatic mode is kept by the
 * caller, and the device flags decide which of its values are accepted and whether a single
 * balance runs.
 */
#include "sdk/camera/sim_net_white_balance.h"

#include <array>

namespace {

constexpr int kFail = -1;
// The red, green and blue ids must stay consecutive, because id - kRed is the index into the gain
// array: green is 20 - 19 = 1.
constexpr int kTemperature = 4, kTint = 5, kAutomatic = 12, kRed = 19, kGreen = 20, kBlue = 21;

constexpr std::array<NetWhiteBalanceRange, 6> kRanges = {{
    {kTemperature, 2000, 15000, 6503},
    {kTint, 200, 2500, 1000},
    {kAutomatic, 0, 2, 0},
    {kRed, -127, 127, 0},
    {kGreen, -127, 127, 0},
    {kBlue, -127, 127, 0},
}};

const NetWhiteBalanceRange* RangeOf(int id) {
    for (const NetWhiteBalanceRange& r : kRanges)
        if (r.id == id)
            return &r;
    return nullptr;
}

} // namespace

const NetWhiteBalanceRange* NetWhiteBalanceRanges(std::size_t* count) {
    *count = kRanges.size();
    return kRanges.data();
}

bool IsNetWhiteBalanceParam(int id) {
    return RangeOf(id) != nullptr;
}

int GetNetWhiteBalanceParam(const NativeCameraInterface& camera, int id, int automatic, int* value) {
    if (!value || !RangeOf(id))
        return kFail;
    if (id == kAutomatic) {
        *value = automatic;
        return 0;
    }
    if (id == kTemperature || id == kTint) {
        int temperature = 0, tint = 0;
        // Negative results are failures and are passed on, leaving *value untouched.
        if (const int r = camera.balance().GetTempTint(&temperature, &tint); r < 0)
            return r;
        *value = id == kTemperature ? temperature : tint;
        return 0;
    }
    int rgb[3] = {};
    if (const int r = camera.balance().GetWhiteBalanceGain(rgb); r < 0)
        return r;
    *value = rgb[id - kRed];
    return 0;
}

int PutNetWhiteBalanceParam(NativeCameraInterface& camera, int id, int value, std::uint32_t deviceFlags,
                            std::atomic<int>& automatic) {
    const NetWhiteBalanceRange* range = RangeOf(id);
    if (!range || value < range->minimum || value > range->maximum)
        return kFail;
    if (id == kTemperature || id == kTint) {
        int temperature = 0, tint = 0;
        if (const int r = camera.balance().GetTempTint(&temperature, &tint); r < 0)
            return r;
        return id == kTemperature ? camera.balance().PutTempTint(value, tint)
                                  : camera.balance().PutTempTint(temperature, value);
    }
    if (id != kAutomatic) {
        int rgb[3] = {};
        if (const int r = camera.balance().GetWhiteBalanceGain(rgb); r < 0)
            return r;
        rgb[id - kRed] = value;
        return camera.balance().PutWhiteBalanceGain(rgb);
    }
    const bool gains = deviceFlags & NetWhiteBalanceFlag::Gains;
    // FourK is tested first and wins over Switchable. It stores 0 to 2, Switchable stores 0 or 1,
    // and other cameras accept only 1 and store nothing.
    if (deviceFlags & NetWhiteBalanceFlag::FourK) {
        automatic = value;
    } else if (deviceFlags & NetWhiteBalanceFlag::Switchable) {
        if (value > 1)
            return kFail;
        automatic = value;
    } else if (value != 1) {
        return kFail; // a one-push camera only starts one push
    }
    // Only value 1 goes on to start a balance; 0, and 2 on a FourK camera, just set the mode.
    if (value == 0 || (deviceFlags & NetWhiteBalanceFlag::FourK && value != 1))
        return 0;
    // The balance itself: once, over the white-balance area.
    return gains ? camera.balance().WhiteBalanceGainOnePush({}) : camera.balance().TempTintOnePush({});
}
