#pragma once
// FrameMetadata: what a captured frame carries into files and queued saves. The camera session
// fills it; it lives here, below the camera folder, because the file code copies it into and out
// of `ImageFileInfo`.

#include "sdk/imagefile/image_file_info.h"

#include <cstdint>

struct FrameMetadata {
    std::int32_t ExposureNumerator;
    std::int32_t ExposureDenominator;
    std::uint32_t Gain;
    std::int32_t Binning;
    float PixelWidth;
    float PixelHeight;
    std::int32_t Latitude;
    std::int32_t Longitude;
    std::uint64_t TimeStamp;
    std::uint32_t FrameCounter;
    std::uint8_t ImageIdFlag;
    char DateTimeOriginal[24];
    char DateTimeDigitized[24];
    char CameraModel[kCameraModelTextSize]; // whole; the file record splits it in two
    char SerialNumber[32];
    char Copyright[256];
    char Observer[256];
    char Comment[256];
    char Description[256];
    char SensorTemperature[32];
    char SetPointTemperature[32];
    char Object[256];
    char ImageType[128];
    std::uint8_t Mono;
};
