#pragma once
// The cameras a test sees. While a bench lives, every simulated camera opened through the capture
// library (microscope, astronomy and network camera alike) has a sensor a quarter of its built size,
// unless the test asks for the built one; small sensors keep rendering, encoding and saving frames
// quick. The machine's own video devices stay hidden: the only V4L2 camera is the fake one handed
// in, if any. The bench's end restores the built sensors and the real device layer.

#include <memory>

class V4l2Io;

class CameraBench {
public:
    // Sensors of the simulated cameras are smaller by this divisor; kBuiltSensors keeps them as
    // built (tests of the sizes themselves).
    static constexpr int kSmallSensors = 4, kBuiltSensors = 1;

    explicit CameraBench(std::shared_ptr<V4l2Io> devices = nullptr, int sensorDivisor = kSmallSensors);
    ~CameraBench();
    CameraBench(const CameraBench&) = delete;
    CameraBench& operator=(const CameraBench&) = delete;

    // Replaces the V4L2 device layer the capture library sees (e.g. a fake device plugged in
    // mid-test).
    static void UseDevices(std::shared_ptr<V4l2Io> devices);
};
