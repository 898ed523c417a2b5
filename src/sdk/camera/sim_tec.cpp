/*
 * Turns the cooler's temperatures into a drive voltage and answers the two voltage options from
 * it.
 */
#include "sdk/camera/sim_tec.h"

#include "sdk/camera/native_camera.h"

#include <algorithm>
#include <cmath>

namespace {

// How much harder than holding the controller drives while the sensor is still above its target.
constexpr double kPullDownGain = 3.0;

} // namespace

int SimTecVoltageTenths(const SimTecInput& input) {
    // Also keeps the divisions below from meeting a zero maxDeltaC.
    if (!input.coolerOn || input.maxDeltaC <= 0)
        return 0;
    const double holding = (input.ambientC - input.sensorC) / input.maxDeltaC;
    const double pulling = kPullDownGain * (input.sensorC - input.targetC) / input.maxDeltaC;
    // Ambient 25, sensor 10, target 5 and maxDeltaC 35 give 15/35 + 3 * 5/35 = 0.857, so 103
    // tenths.
    const double share = std::clamp(holding + std::max(0.0, pulling), 0.0, 1.0);
    return int(std::lround(share * kSimTecMaxVoltageTenths));
}

bool SimTecOption(int option, const SimTecInput& input, int* value) {
    if (option == CameraOption::TecVoltage)
        *value = SimTecVoltageTenths(input);
    else if (option == CameraOption::TecMaxVoltage)
        *value = kSimTecMaxVoltageTenths;
    else
        return false;
    // Any other option has already returned false with value unwritten.
    return true;
}
