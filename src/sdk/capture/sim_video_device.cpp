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

namespace {

constexpr std::uint32_t kSimulatedFourcc = MakeFourcc('R', 'G', 'B', '3');

} // namespace

std::vector<VideoFormatChoice> SimulatedVideoDevice::Formats() {
    std::vector<VideoFormatChoice> choices;
    for (const Resolution& r : sensor_->model().resolutions)
        choices.push_back({kSimulatedFourcc, r.width, r.height});
    return choices;
}

VideoFormatChoice SimulatedVideoDevice::Current() {
    const Resolution r = sensor_->CurrentSize();
    return {kSimulatedFourcc, r.width, r.height};
}

bool SimulatedVideoDevice::Choose(const VideoFormatChoice& choice) {
    const std::vector<VideoFormatChoice> choices = Formats();
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == choice)
            return sensor_->PutResolutionIndex(int(i)) >= 0;
    return false;
}
