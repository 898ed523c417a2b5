/*
 * Wraps a simulated sensor and reports its geometry as a video device does, in pixels of the
 * current video format. The sensor keeps its region in full-sensor pixels, so GetRoi and PutRoi
 * convert in opposite directions with the ratio of the current resolution. Formats lists the
 * sensor's resolutions in their own order, and Choose relies on that order to turn a choice back
 * into a resolution index.
 */
#include "sdk/capture/sim_video_device.h"

// sensor_ is declared before controls_ and chip_, so it exists when they are built on it and is
// destroyed after them. Keep that order in the class.
SimulatedVideoDevice::SimulatedVideoDevice(CameraModel model, const SimVideoDeviceOptions& options)
    : sensor_(std::make_unique<SimulatedCamera>(std::move(model), SimSceneKind::MicroscopeSlide, 11)),
      controls_(*sensor_, options.whiteBalance) {
    sensor_->PutOption(CameraOption::PixelFormatId, 8); // a video device streams colour
    // Without a chip chip_ stays null, which is what BridgeChipProps() then returns.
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

// Full-sensor pixels per video pixel, as (full, current) widths.
std::pair<int, int> SensorScale(const SimulatedCamera& sensor) {
    int full = 1, current = 1;
    // A failed query or a number that is not positive falls back to 1:1, so callers can divide by
    // either one.
    if (sensor.GetResolutionRatio(sensor.GetResolutionIndex(), &full, &current) < 0 || full <= 0 ||
        current <= 0)
        return {1, 1};
    return {full, current};
}

} // namespace

// A region of width 0 stands for the whole read-out. With a region set, the size comes from the
// resolution table, so a crop does not change the reported format.
Resolution SimulatedVideoDevice::VideoSize() const {
    CameraRoi roi;
    if (sensor_->geometry().GetRoi(&roi) < 0 || roi.width == 0)
        return sensor_->CurrentSize();
    return sensor_->model().resolutions[std::size_t(sensor_->GetResolutionIndex())];
}

// Each out pointer may be null. On failure nothing is written.
int SimulatedVideoDevice::GetRoi(int* x, int* y, int* width, int* height) {
    CameraRoi roi;
    if (sensor_->geometry().GetRoi(&roi) < 0)
        return -1;
    const Resolution video = VideoSize();
    const std::pair<int, int> scale = SensorScale(*sensor_);
    const int full = scale.first, current = scale.second; // plain names: lambdas below use them
    // The product is formed in 64 bits to avoid overflow, and the division drops the fraction: at
    // a ratio of 2 to 1, sensor x 101 becomes video x 50.
    const auto toVideo = [&](int v) { return int(std::int64_t(v) * current / full); };
    const bool whole = roi.width == 0;
    if (x)
        *x = whole ? 0 : toVideo(roi.x);
    if (y)
        *y = whole ? 0 : toVideo(roi.y);
    if (width)
        *width = whole ? video.width : toVideo(roi.width);
    if (height)
        *height = whole ? video.height : toVideo(roi.height);
    return 0;
}

int SimulatedVideoDevice::PutRoi(int x, int y, int width, int height) {
    const Resolution video = VideoSize();
    // The full picture is stored as an empty region, the form that GetRoi and VideoSize read as no
    // crop.
    if (x == 0 && y == 0 && width == video.width && height == video.height)
        return sensor_->geometry().PutRoi({});
    const std::pair<int, int> scale = SensorScale(*sensor_);
    const int full = scale.first, current = scale.second; // plain names: lambdas below use them
    // The reverse of toVideo: at 2 to 1, video x 50 becomes sensor x 100, so an odd sensor
    // position such as 101 does not survive a round trip.
    const auto toSensor = [&](int v) { return int(std::int64_t(v) * full / current); };
    return sensor_->geometry().PutRoi({toSensor(x), toSensor(y), toSensor(width), toSensor(height)});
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
    const Resolution r = VideoSize(); // the format, not the ROI cut from it
    return {kSimulatedFourcc, r.width, r.height};
}

// A choice that is not listed leaves the sensor as it is. A listed one still fails when the sensor
// refuses the index.
bool SimulatedVideoDevice::Choose(const VideoFormatChoice& choice) {
    const std::vector<VideoFormatChoice> choices = Formats();
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == choice)
            return sensor_->PutResolutionIndex(int(i)) >= 0;
    return false;
}
