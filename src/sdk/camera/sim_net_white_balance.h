#pragma once
// The white-balance parameters of the simulated network camera, on the sensor behind it: colour
// temperature (4) and tint (5), the automatic white balance (12) and the red, green and blue gains
// (19 to 21). Parameter 12 depends on the device's family: a one-push camera starts a one push when
// 1 is written (by gains on a gain camera, by temperature and tint otherwise); a camera with the
// switchable automatic white balance keeps 0 or 1 and balances once when switched on; a 4k camera
// keeps its mode (0 manual, 1 whole picture, 2 white-balance area).

#include "sdk/camera/native_camera.h"

#include <atomic>
#include <cstdint>

namespace NetWhiteBalanceFlag {
constexpr std::uint32_t Switchable = 0x10, Gains = 0x40, FourK = 0x800;
} // namespace NetWhiteBalanceFlag

struct NetWhiteBalanceRange {
    int id;
    int minimum, maximum, defaultValue;
};

// The ranges the device record offers, in parameter order 4, 5, 12, 19, 20, 21.
const NetWhiteBalanceRange* NetWhiteBalanceRanges(std::size_t* count);

// Negative when `id` is no white-balance parameter or the sensor refuses.
int GetNetWhiteBalanceParam(const NativeCameraInterface& camera, int id, int automatic, int* value);
int PutNetWhiteBalanceParam(NativeCameraInterface& camera, int id, int value, std::uint32_t deviceFlags,
                            std::atomic<int>& automatic);
bool IsNetWhiteBalanceParam(int id);
