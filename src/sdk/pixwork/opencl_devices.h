#pragma once
// The OpenCL devices the image-processing library can use, and whether it uses OpenCL now.

#include <string>
#include <vector>

struct OpenClDevice {
    std::string name; // what the user reads
    std::string id;   // what the settings store: the platform's and the device's names
};

// Empty when OpenCL is missing or offers no device.
std::vector<OpenClDevice> pxwk_opencl_enum_device();
bool pxwk_use_opencl();
