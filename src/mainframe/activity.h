#pragma once
// The word of camera-side activity bits that every camera dialog follows. Changing it always
// notifies the dialogs, even when the word does not change, because some bits are only announced.

#include "platform/activity_flags.h"

#include <cstdint>
#include <vector>

class ActivityWord {
public:
    std::uint32_t value() const { return word_; }
    bool test(std::uint32_t bits) const { return (word_ & bits) != 0; }
    // Sets or clears the bits, then tells the dialog of every group after the first (the camera list).
    void Set(bool set, std::uint32_t bits, const std::vector<ActivityTaskGroup>& groups);

private:
    std::uint32_t word_ = 0;
};
