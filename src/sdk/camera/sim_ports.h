#pragma once
// The simulated camera's ports: ST4 guide pulses move the stage (the view) at the guide rate while
// they run; the UART echoes what it is sent; vendor requests (sim_ports_vendor.cpp) keep what a
// request sends to a request, index and value and read it back by a request of the other
// direction, and request 1 reads the firmware version (01 ab ff); other reads fail.

#include "sdk/camera/camera_ports.h"
#include "sdk/camera/sim_camera_part.h"

#include <deque>
#include <map>
#include <tuple>
#include <vector>

class SimPorts final : public CameraPorts, private SimCameraPart {
public:
    explicit SimPorts(SimCameraShared& shared) : SimCameraPart(shared) {}

    // Guide pulses move the stage (the view) at the guide rate while they run.
    static constexpr double kGuideRatePixelsPerSecond = 40;

    int St4Pulse(int direction, int milliseconds) override;
    int St4Idle() const override;
    int WriteUart(const std::uint8_t* data, int length) override;
    int ReadUart(std::uint8_t* data, int capacity) override;
    int VendorRequest(bool obscure, std::uint8_t request, int direction, std::uint16_t index,
                      std::uint16_t value, std::uint8_t* data, std::uint32_t length,
                      std::uint32_t* transferred) override;

private:
    std::deque<std::uint8_t> uart_;                                              // guarded by mutex_
    std::map<std::tuple<int, int, int>, std::vector<std::uint8_t>> vendorTable_; // guarded by mutex_
};
