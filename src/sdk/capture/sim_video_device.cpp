#include "sdk/capture/sim_video_device.h"

SimulatedVideoDevice::SimulatedVideoDevice(CameraModel model, const SimVideoDeviceOptions& options)
    : sensor_(std::make_unique<SimulatedCamera>(std::move(model), SimSceneKind::MicroscopeSlide, 11)),
      controls_(*sensor_, options.whiteBalance) {
    sensor_->PutOption(CameraOption::PixelFormatId, 8); // a video device streams colour
    if (options.chip != BridgeChip::None) {
        const Resolution size = sensor_->CurrentSize();
        chip_ = std::make_unique<BridgeChipProperties>(options.chip, *sensor_, size.width, size.height,
                                                       options.nxpLevel);
    }
}

CameraModel SimulatedVideoDevice::SensorModel() {
    CameraModel m;
    m.name = L"Simulated UVC Camera";
    m.flags = CameraCaps::Rgb888;
    m.resolutions = {{1280, 960}, {640, 480}};
    m.pixelSizeUm = 3.0;
    m.maxBitDepth = 8;
    return m;
}
