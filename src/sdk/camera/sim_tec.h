#pragma once
// The simulated camera's thermoelectric cooler drive: the voltage its controller applies, read
// through options 32 (voltage) and 33 (maximum voltage), in tenths of a volt. Holding the sensor
// below ambient takes a voltage in proportion to the difference; pulling it further down toward the
// target adds drive in proportion to the distance still to go, up to the maximum.

struct SimTecInput {
    bool coolerOn = false;
    double ambientC = 25.0;
    double sensorC = 25.0;
    double targetC = 25.0;
    double maxDeltaC = 35.0; // the largest difference below ambient the cooler reaches
};

constexpr int kSimTecMaxVoltageTenths = 120;

// The applied voltage in tenths of a volt, 0..kSimTecMaxVoltageTenths.
int SimTecVoltageTenths(const SimTecInput& input);

// Answers option 32 or 33 for a camera with a cooler; false for any other option.
bool SimTecOption(int option, const SimTecInput& input, int* value);
