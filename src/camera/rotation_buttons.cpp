/*
 * Maps the live angle and activity bits to four button states, and an angle to its button's
 * position in kRotationAngles.
 */
#include "camera/rotation_buttons.h"

std::array<bool, 4> RotationButtonsEnabled(int angle, std::uint32_t activity, bool triggerRunActive) {
    if (triggerRunActive)
        return {false, false, false, false};
    if (activity & kRotationKeepsSizeActivity) {
        // At 90 this yields false, true, false, true; an angle outside the four disables every
        // button here.
        const bool upright = angle == 0 || angle == 180;
        const bool sideways = angle == 90 || angle == 270;
        return {upright, sideways, upright, sideways};
    }
    return {true, true, true, true};
}

int RotationButtonIndex(int angle) {
    for (std::size_t i = 0; i < kRotationAngles.size(); ++i)
        if (int(kRotationAngles[i]) == angle)
            return int(i);
    return -1;
}
