/*
 * Switches the capture library's shared sensor divisor and V4L2 layer for a test, and resets both
 * at the end.
 */
#include "support/camera_bench.h"
#include "support/fake_v4l2_device.h"

#include "sdk/capture/vcore.h"

CameraBench::CameraBench(std::shared_ptr<V4l2Io> devices, int sensorDivisor) {
    vcore_set_simulated_sensor_divisor(sensorDivisor);
    UseDevices(std::move(devices));
}

CameraBench::~CameraBench() {
    vcore_set_simulated_sensor_divisor(1);
    vcore_set_v4l2_io(nullptr);
}

// Null becomes a fake without a camera, since null itself brings back the real layer.
void CameraBench::UseDevices(std::shared_ptr<V4l2Io> devices) {
    vcore_set_v4l2_io(devices ? std::move(devices)
                              : std::make_shared<FakeV4l2Device>(FakeV4l2Options::NoCamera()));
}
