// The simulated camera's vendor requests: a small table of what was sent, read back by the same
// request, index and value, and the firmware version.

#include "sdk/camera/sim_ports.h"

#include "sdk/camera/sim_camera_state.h"

#include <algorithm>

namespace {

constexpr int kFail = int(0x80004005);
constexpr std::uint8_t kFirmwareRequest = 1;

} // namespace

int SimPorts::VendorRequest(bool obscure, std::uint8_t request, int direction, std::uint16_t index,
                            std::uint16_t value, std::uint8_t* data, std::uint32_t length,
                            std::uint32_t* transferred) {
    (void)obscure;
    if ((length > 0 && !data) || (direction != 0 && direction != 1))
        return sim_camera_detail::kInvalidArg;
    // Cleared first, so that a failed read reports 0 bytes.
    if (transferred)
        *transferred = 0;
    std::lock_guard lock(mutex_);
    // The direction is not part of the key, so a read finds what a write left there.
    const auto key = std::make_tuple(int(request), int(index), int(value));
    if (direction == 0) {
        // Replaces earlier data whole. A write of length 0 leaves an empty entry, and reading that
        // succeeds with 0 bytes.
        vendorTable_[key].assign(data, data + length);
        if (transferred)
            *transferred = length;
        return sim_camera_detail::kOk;
    }
    std::vector<std::uint8_t> answer;
    // Stored data comes first: a write to request 1 hides the firmware version for that index and
    // value only.
    if (const auto it = vendorTable_.find(key); it != vendorTable_.end())
        answer = it->second;
    else if (request == kFirmwareRequest)
        answer = {0x01, 0xab, 0xff};
    else
        return kFail;
    // A short buffer gets the first bytes, and a long one is filled only as far as the answer
    // goes.
    const std::uint32_t n = std::min<std::uint32_t>(length, std::uint32_t(answer.size()));
    std::copy_n(answer.begin(), n, data);
    if (transferred)
        *transferred = n;
    return sim_camera_detail::kOk;
}
