#pragma once
// ImageFileInfo: the information record exchanged with the image-file library. The library fills it
// on open and reads it on save; TFT and FITS writers read the fields that concern them. The layout
// is fixed (2184 bytes, packed, little-endian) because callers clear and copy it by byte ranges.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#pragma pack(push, 1)
struct ImageFileInfo {
    std::int32_t FormatId;               // 0
    std::uint8_t EncoderOptionsA[6];     // 4: encoder option bytes 0..5
    std::uint8_t PixelsOnly;             // 10
    std::uint8_t EncoderOptionsB[4];     // 11: encoder option bytes 6..9
    char CameraModelMore[17];            // 15: the model name past its 31 characters (below)
    std::int32_t ExposureNumerator;      // 32
    std::int32_t ExposureDenominator;    // 36
    std::int32_t Latitude;               // 40: degrees x 1e6
    std::int32_t Longitude;              // 44
    std::uint8_t* MeasurementData;       // 48
    std::uint32_t MeasurementDataLength; // 56: before an open, 1 asks for embedded measurement data
    std::uint64_t TimeStamp;             // 60
    std::uint32_t FrameCounter;          // 68
    std::uint8_t ImageIdFlag;            // 72
    char DateTimeOriginal[24];           // 73
    char DateTimeDigitized[24];          // 97
    char CameraModel[32];                // 121
    char SerialNumber[32];               // 153
    char Copyright[256];                 // 185
    char Observer[256];                  // 441
    char Comment[256];                   // 697
    char Description[256];               // 953
    std::uint8_t reserved1209;           // 1209
    char16_t ErrorText[256];             // 1210
    std::uint8_t SensorFlag;             // 1722
    std::uint8_t reserved1723;           // 1723
    std::int32_t TftCompress;            // 1724
    std::int32_t TftCompressRatio;       // 1728
    std::int32_t RecordBuilt;            // 1732: set to 1 by save roads that build the record
    std::int32_t FitsCompression;        // 1736
    std::int32_t FitsStretch;            // 1740
    float PixelWidth;                    // 1744
    float PixelHeight;                   // 1748
    double Calibration;                  // 1752: pixels per metre
    std::int32_t Gain;                   // 1760
    std::int32_t Binning;                // 1764
    char SensorTemperature[32];          // 1768
    char Object[256];                    // 1800
    char ImageType[128];                 // 2056
};
#pragma pack(pop)

static_assert(sizeof(ImageFileInfo) == 2184);
static_assert(offsetof(ImageFileInfo, MeasurementData) == 48);
static_assert(offsetof(ImageFileInfo, CameraModel) == 121);
static_assert(offsetof(ImageFileInfo, ErrorText) == 1210);
static_assert(offsetof(ImageFileInfo, TftCompress) == 1724);
static_assert(offsetof(ImageFileInfo, Calibration) == 1752);
static_assert(offsetof(ImageFileInfo, ImageType) == 2056);

// Bytes a pixels-only reader clears and passes; the library writes nothing beyond them then.
constexpr std::size_t kImageFileInfoPixelsOnlySize = 1724;

inline void ClearFileInfo(ImageFileInfo& info) {
    std::memset(&info, 0, sizeof info);
}

// Copies a zero-terminated text into a fixed field; never writes past the field, always terminates.
template <std::size_t N> void SetInfoText(char (&field)[N], const std::string& text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}
template <std::size_t N> std::string InfoText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The camera model name spans two fields: `CameraModel` keeps its first 31 characters as every
// reader of the record knows them, and `CameraModelMore` the rest, so that names up to 47
// characters survive without changing the record's layout.
constexpr std::size_t kCameraModelTextSize =
    sizeof(ImageFileInfo::CameraModel) - 1 + sizeof(ImageFileInfo::CameraModelMore);

inline void SetInfoCameraModel(ImageFileInfo& info, const std::string& name) {
    constexpr std::size_t head = sizeof info.CameraModel - 1;
    SetInfoText(info.CameraModel, name.substr(0, head));
    SetInfoText(info.CameraModelMore, name.size() > head ? name.substr(head) : std::string());
}
inline std::string InfoCameraModel(const ImageFileInfo& info) {
    std::string name = InfoText(info.CameraModel);
    if (name.size() == sizeof info.CameraModel - 1)
        name += InfoText(info.CameraModelMore);
    return name;
}

void SetInfoErrorText(ImageFileInfo& info, const std::string& utf8);
std::u16string InfoErrorText(const ImageFileInfo& info);
