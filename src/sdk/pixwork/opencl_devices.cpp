/*
 * Lists the OpenCL devices platform by platform and reports whether OpenCV is using OpenCL.
 */
#include "sdk/pixwork/opencl_devices.h"

#include <opencv2/core/ocl.hpp>

std::vector<OpenClDevice> pxwk_opencl_enum_device() {
    std::vector<OpenClDevice> devices;
    if (!cv::ocl::haveOpenCL())
        return devices;
    std::vector<cv::ocl::PlatformInfo> platforms;
    cv::ocl::getPlatfomsInfo(platforms);
    for (const cv::ocl::PlatformInfo& platform : platforms)
        for (int i = 0; i < platform.deviceNumber(); ++i) {
            cv::ocl::Device device;
            platform.getDevice(device, i);
            // Two platforms can offer a device of the same name; the platform prefix keeps their
            // ids apart.
            devices.push_back({device.name(), platform.name() + ":" + device.name()});
        }
    return devices;
}

bool pxwk_use_opencl() {
    return cv::ocl::useOpenCL();
}
