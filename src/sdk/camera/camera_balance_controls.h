#pragma once
// White and black balance of a native camera. Black balance: the offsets the camera subtracts per
// channel (red, green, blue), in codes of its output depth. Channel gains: red, green, blue,
// -127..127. Each one push measures its area of the newest frame; `done` runs afterwards on a
// camera thread. Cameras without them fail (negative).

#include <cstdint>
#include <functional>

class CameraBalanceControls {
public:
    using OnePushDone = std::function<void()>;
    // Colour temperature (2000..15000 K) and tint (1000 neutral); the one push hands what it set to
    // `done`.
    using TempTintDone = std::function<void(int temperature, int tint)>;

    virtual ~CameraBalanceControls() = default;

    virtual int WhiteBalanceOnePush() = 0;
    // The one-push black balance over the black-balance area.
    virtual int BlackBalanceOnePush() { return -1; }
    virtual int GetBlackBalance(std::uint16_t* /*rgb3*/) const { return -1; }
    virtual int PutBlackBalance(const std::uint16_t* /*rgb3*/) { return -1; }
    virtual int BlackBalanceOnePush(OnePushDone) { return -1; }
    virtual int GetWhiteBalanceGain(int* /*rgb3*/) const { return -1; }
    virtual int PutWhiteBalanceGain(const int* /*rgb3*/) { return -1; }
    virtual int WhiteBalanceGainOnePush(OnePushDone) { return -1; }
    virtual int GetTempTint(int* /*temperature*/, int* /*tint*/) const { return -1; }
    virtual int PutTempTint(int /*temperature*/, int /*tint*/) { return -1; }
    virtual int TempTintOnePush(TempTintDone) { return -1; }
};
